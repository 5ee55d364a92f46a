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
/// controller Start as resume and back keys. The panel's frame takes the height of what it
/// shows (`pauseHeight` for the buttons, `alertHeight` for the question). The component sits on
/// the panel's root object; its activation is the opening. The references are set by the scene
/// builder.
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
  /// The part that scales when the panel closes; its rectangle is the frame.
  engine::GameObject* panel = nullptr;
  /// Heights of the frame (reference units) with the buttons and with the leave question.
  float pauseHeight = 0.0f;
  float alertHeight = 0.0f;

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
  /// The buttons or the leave question, in a frame of its height.
  void showHolder(bool alert);

  /// Set while the panel is opening this frame, so the key that opened it does not close it.
  bool openedThisFrame_ = false;
  bool closing_ = false;
};

}  // namespace petrun::game
