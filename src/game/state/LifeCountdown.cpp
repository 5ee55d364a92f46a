/*
 * Works out the wait for the next life from the profile's time and ServerClock, and splits it into
 * parts that the two text methods print.
 */
#include "game/state/LifeCountdown.h"

#include <algorithm>
#include <cstdio>

#include "game/state/GameDataManager.h"
#include "game/state/ServerClock.h"

namespace petrun::game {

LifeCountdown LifeCountdown::untilNextLife() {
  // The profile's time is in milliseconds, as ServerClock expects; the answer comes back in
  // seconds.
  return fromSeconds(ServerClock::instance().SecondsUntil(static_cast<double>(GameDataManager::GetNextLifeTime())));
}

LifeCountdown LifeCountdown::fromSeconds(double seconds) {
  LifeCountdown left;
  // Compared before the cast: a double beyond the integer's range must not be converted.
  const double clamped = seconds > 0 ? std::min(seconds, static_cast<double>(kMostSeconds)) : 0.0;
  // Drops the fraction, so zero() is already true at 0.9 seconds. 3725 seconds become 1 hour, 2
  // minutes, 5 seconds.
  left.numOfSecs = static_cast<int32_t>(clamped);
  left.hr = left.numOfSecs / 3600;
  left.min = (left.numOfSecs / 60) % 60;
  left.sec = left.numOfSecs % 60;
  return left;
}

int32_t LifeCountdown::shownLives() { return std::clamp(GameDataManager::GetLives(), 0, kMaxLives); }

std::string LifeCountdown::clockText() const {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", hr, min, sec);
  return text;
}

std::string LifeCountdown::longText() const {
  char text[48];
  std::snprintf(text, sizeof text, "%02d hr %02d min %02d sec", hr, min, sec);
  return text;
}

}  // namespace petrun::game
