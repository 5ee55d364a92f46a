#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/SceneSingleton.h"
#include "game/state/LifeCountdown.h"

namespace petrun::engine {
class Text;
}

namespace petrun::game {

/// The lives counter with the countdown to the next free life.
///
/// Responsible for showing the profile's lives (within 0 and 3) and, below three, the time left
/// until `nextlifetime` on the service's clock ("00:14:05", whole hours), shown at once and then
/// ticking once a second of scaled time; while the time is up it asks for the profile, at most
/// once every kRefetchSeconds of real time across all displays, and refreshes when the profile is
/// applied. At three lives it reads "Full " and does not tick. Hidden for guests and signed-out
/// players, and in practice runs unless `hideInPractice` is off (the main menu's display, where
/// the last run's kind does not matter). It refreshes on every `GameDataManager::profileChanged()`.
class LivesGadget final : public engine::SceneSingleton<LivesGadget> {
  PETRUN_COMPONENT(LivesGadget)

 public:
  /// Real seconds between two profile fetches for a life that is due.
  static constexpr double kRefetchSeconds = 10.0;

  engine::Text* CountText = nullptr;
  engine::Text* TimerText = nullptr;
  bool hideInPractice = true;
  /// The countdown as last shown.
  LifeCountdown left;

  void awake() override;
  void start() override;

  void updateUI();
  void tickCountdown();
  void checkVisibility();

 private:
  void showCountdown();

  engine::Connection profileChanged_;
};

}  // namespace petrun::game
