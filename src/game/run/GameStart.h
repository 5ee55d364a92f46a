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
/// Responsible for the life a live run costs: it is journaled as spent on this run when the count
/// starts (`ProfileSync::SpendLife`), and the journal takes it to the service; the count does not
/// wait for the service. A live run with no life goes back to the main menu through the loader,
/// with the lives offer asked for. A practice run takes nothing.
class GameStart final : public engine::SceneSingleton<GameStart> {
  PETRUN_COMPONENT(GameStart)

 public:
  /// Seconds between two steps of the count.
  static constexpr float kStepSeconds = 1.0f;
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
  void startCounting();
  void showTick(const std::string& text);
};

}  // namespace petrun::game
