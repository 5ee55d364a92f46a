#pragma once

#include <cstdint>
#include <string>

namespace petrun::game {

/// The time left until the next free life, split for display.
struct LifeCountdown {
  int32_t numOfSecs = 0;  ///< whole seconds left, never below 0
  int32_t hr = 0;         ///< hours part (whole days dropped)
  int32_t min = 0;
  int32_t sec = 0;

  /// From the profile's `nextlifetime` and the service clock's now.
  static LifeCountdown untilNextLife();
  /// From a number of seconds left (negative counts as 0).
  static LifeCountdown fromSeconds(double seconds);

  bool zero() const { return hr == 0 && min == 0 && sec == 0; }
  /// "00 hr 14 min 05 sec".
  std::string longText() const;
};

}  // namespace petrun::game
