/*
 * Splits the time until the next free life into whole hours, minutes and seconds and formats them
 * as display text.
 */
#include "game/economy/LifeCountdown.h"

#include <cstdio>
#include <limits>

#include "game/state/GameDataManager.h"
#include "game/state/ServerClock.h"

namespace petrun::game {

LifeCountdown LifeCountdown::untilNextLife() {
  return fromSeconds(ServerClock::instance().SecondsUntil(static_cast<double>(GameDataManager::GetNextLifeTime())));
}

LifeCountdown LifeCountdown::fromSeconds(double seconds) {
  LifeCountdown left;
  const double clamped = seconds > 0 ? seconds : 0;
  constexpr double kMost = std::numeric_limits<int32_t>::max();
  // Casting a double beyond int32_t's range is undefined, so the cap comes first. The cast then
  // drops the fraction: 845.9 becomes 845, shown as 00 hr 14 min 05 sec.
  left.numOfSecs = static_cast<int32_t>(clamped < kMost ? clamped : kMost);
  left.hr = (left.numOfSecs / 3600) % 24;
  left.min = (left.numOfSecs / 60) % 60;
  left.sec = left.numOfSecs % 60;
  return left;
}

std::string LifeCountdown::longText() const {
  char text[48];
  std::snprintf(text, sizeof text, "%02d hr %02d min %02d sec", hr, min, sec);
  return text;
}

}  // namespace petrun::game
