#pragma once

#include "engine/core/Event.h"
#include "engine/core/SceneSingleton.h"
#include "game/hud/PowerUpCounts.h"

namespace petrun::engine {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace petrun::engine

namespace petrun::game {

class GameplayManager;
class PlatformManager;
class PowerUpButton;

/// The in-run overlay: the level meter with the distance run, the pause button and the three
/// power-up buttons; it opens the pause panel and the results panel.
///
/// Responsible for the run's distance in miles (`milesObs`, from the hero's x, 200 units a mile)
/// and the power-up activations per kind (`powerUpUsed`), the level effect and the first showing
/// of the snail button, and the ways into the pause panel: the pause button, the Space and
/// Escape keys, a controller's Start button, and the app losing focus during a run. While the run
/// is not live the meter and the readout keep their last values. The references are set by the
/// scene builder.
class GameplayUIManager final : public engine::SceneSingleton<GameplayUIManager> {
  PETRUN_COMPONENT(GameplayUIManager)

 public:
  /// Reference units of the marker's travel along the bar, from its left end.
  static constexpr float kThumbStart = 30.0f;
  static constexpr float kThumbTravel = 380.0f;
  /// World units per mile.
  static constexpr float kUnitsPerMile = 200.0f;
  /// Platform theme whose first appearance brings the snail button.
  static constexpr int kSnailTheme = 3;

  engine::GameObject* pauseBtn = nullptr;
  engine::GameObject* pausePopup = nullptr;
  engine::GameObject* gameoverPopup = nullptr;
  PowerUpButton* magnetBtn = nullptr;
  PowerUpButton* shieldBtn = nullptr;
  PowerUpButton* snailBtn = nullptr;
  engine::GameObject* meterBar = nullptr;
  engine::Image* bar = nullptr;
  engine::Text* barTxt = nullptr;
  engine::RectTransform* barThumb = nullptr;
  engine::GameObject* barThumbMarlo = nullptr;
  engine::GameObject* barThumbTavik = nullptr;
  float barValue = 0.0f;
  float milesObs = 0.0f;
  PowerUpCounts powerUpUsed;
  float totalPlatformWidth = 0.0f;
  float totalCurrentPlatformWidth = 0.0f;

  /// Stops the power-up countdowns when the run ends, opens the results when they are due and
  /// plays the level effect on each level change. Called once by the scene builder.
  void listenTo(GameplayManager& manager, PlatformManager& platforms);

  void onEnable() override;
  void start() override;
  void update() override;
  void onDisable() override;
  void onApplicationFocus(bool focused) override;

  float getMiles() const { return milesObs; }
  void showGameoverPopup();
  void pauseBtnHandler();
  void freezPowerupBtns();
  void meterAnimate();
  void showSnailBtn();

 private:
  void stopPowerUpCountdowns();
  bool pauseKeyPressed() const;

  engine::Connection runEnded_;
  engine::Connection gameOverDue_;
  engine::Connection levelChanged_;
};

}  // namespace petrun::game
