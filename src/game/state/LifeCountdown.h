#pragma once

#include <cstdint>
#include <string>

namespace petrun::game {

/// The time left until the next free life, split for display.
///
/// Responsible for the one rule every lives display follows: the seconds from the service
/// clock's now to the profile's `nextlifetime`, never below 0 and never above kMostSeconds (a
/// service time far off, or no number at all, shows the most), in whole hours, minutes and seconds.
struct LifeCountdown {
  /// The most lives a player holds; displays show the profile's count within 0 and this.
  static constexpr int32_t kMaxLives = 3;
  /// The longest time shown, 99:59:59.
  static constexpr int32_t kMostSeconds = 99 * 3600 + 59 * 60 + 59;

  int32_t numOfSecs = 0;  ///< whole seconds left, 0 to kMostSeconds
  int32_t hr = 0;         ///< whole hours, days included
  int32_t min = 0;
  int32_t sec = 0;

  /// From the profile's `nextlifetime` and the service clock's now.
  static LifeCountdown untilNextLife();
  /// From a number of seconds left (negative or not a number counts as 0).
  static LifeCountdown fromSeconds(double seconds);
  /// The profile's lives as displays show them.
  static int32_t shownLives();

  bool zero() const { return numOfSecs == 0; }
  /// "00:14:05", each part with at least two digits.
  std::string clockText() const;
  /// "00 hr 14 min 05 sec".
  std::string longText() const;
};

}  // namespace petrun::game
