#pragma once

#include <string>

#include "engine/core/Component.h"

namespace petrun::engine {
class GameObject;
class Image;
}  // namespace petrun::engine

namespace petrun::game {

/// The pause overlay of the run: opening it stops game time (time scale 0).
///
/// Responsible for resuming (the captured time scale comes back), restarting the run, leaving
/// for the main menu (a live run asks first, and its result is then journaled as a finished
/// run's: coins, distance and duration so far), the sound and vibration switches, and Escape /
/// controller Start as resume and back keys. The component sits on the panel's root object; its
/// activation is the opening. The references are set by the scene builder.
class PauseUIPanel final : public engine::Component {
  PETRUN_COMPONENT(PauseUIPanel)

 public:
  static constexpr float kCloseSeconds = 0.15f;
  static constexpr float kClosedScale = 0.8f;

  float previousTimeScale = 1.0f;
  engine::Image* SoundImage = nullptr;
  engine::Image* VibrationImage = nullptr;
  /// Sprite names for the two switches (each has its own on and off picture).
  std::string soundOnSprite, soundOffSprite, vibrationOnSprite, vibrationOffSprite;
  engine::GameObject* PauseHolder = nullptr;
  engine::GameObject* AlertHolder = nullptr;
  /// The part that scales when the panel closes.
  engine::GameObject* panel = nullptr;

  void onEnable() override;
  void start() override;
  void update() override;
  void lateUpdate() override;
  void onDisable() override;

  void onResume();
  void onClose();
  void onRestart();
  void onQuit();
  void onBackBtnHandler();
  void onProceedToHome();
  void OnSoundBtnClicked();
  void OnVibrationBtnClicked();
  void visibility(bool show);

 private:
  void showSwitch(engine::Image* icon, bool on, const std::string& onSprite, const std::string& offSprite);

  /// Set while the panel is opening this frame, so the key that opened it does not close it.
  bool openedThisFrame_ = false;
  bool closing_ = false;
};

}  // namespace petrun::game
