#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/SceneSingleton.h"

namespace petrun::engine {
class Text;
}

namespace petrun::game {

/// The lives counter with the countdown to the next free life.
///
/// Responsible for showing the profile's lives and, below three, the time left until
/// `nextlifetime` on the service's clock ("00:14:05"), ticking once a second of scaled time; when
/// the time is up it fetches the profile once (the tick stops first) and refreshes when the
/// profile is applied. At three lives it reads "Full " and does not tick. Hidden for guests and
/// signed-out players, and in practice runs unless `hideInPractice` is off (the main menu's
/// display, where the last run's kind does not matter). It refreshes on every
/// `GameDataManager::profileChanged()`.
class LivesGadget final : public engine::SceneSingleton<LivesGadget> {
  PETRUN_COMPONENT(LivesGadget)

 public:
  static constexpr int32_t kMaxLives = 3;

  engine::Text* CountText = nullptr;
  engine::Text* TimerText = nullptr;
  bool hideInPractice = true;
  int numOfSecs = 0;
  int hr = 0, min = 0, sec = 0;

  void awake() override;
  void start() override;

  void updateUI();
  void tickCountdown();
  void checkVisibility();

  /// "HH:MM:SS" with at least two digits each; whole days are dropped from the hours.
  static std::string clockText(int hours, int minutes, int seconds);

 private:
  engine::Connection profileChanged_;
};

}  // namespace petrun::game
