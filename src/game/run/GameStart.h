#pragma once

#include <cstdint>
#include <string>

#include "engine/core/SceneSingleton.h"

namespace petrun::engine {
class Text;
}

namespace petrun::game {

/// Opens every run with the count "1", "2", "3", "GO" at one-second steps of scaled time, then
/// gives the run its initial speed.
///
/// Responsible for the life a live run costs: it is taken on the service (`AddLives(-1)`) before
/// the count starts. A live run with no life goes back to the main menu through the loader, with
/// the lives offer asked for; when the life request fails (no connection, refused), the pipeline
/// has already shown its error and the game returns to the main menu 2 s later (the local life
/// count is restored by the request's compensation). A practice run takes nothing.
class GameStart final : public engine::SceneSingleton<GameStart> {
  PETRUN_COMPONENT(GameStart)

 public:
  /// Seconds between two steps of the count.
  static constexpr float kStepSeconds = 1.0f;
  /// Seconds the message bar shows the request's error before the game leaves for the menu.
  static constexpr float kOfflineReturnSeconds = 2.0f;
  /// The tick at which the run starts moving; the HUD shows "0.00 mi" before it.
  static constexpr int kStartTick = 5;

  /// The count's label; its object is the countdown, deactivated when the run starts.
  engine::Text* txt = nullptr;
  int tick = 1;

  void awake() override;
  void start() override;

  void countdownTick();

 private:
  void returnToMenuWithoutLife();
  void consumeLife();
  void startCounting();
  void returnToMenu();
  void showTick(const std::string& text);
};

}  // namespace petrun::game
