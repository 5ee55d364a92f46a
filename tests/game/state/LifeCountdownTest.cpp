/*
 * Checks how a number of seconds becomes the two countdown texts, including fractions, negative
 * values, NaN and values too large to show.
 */
#include "game/state/LifeCountdown.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using petrun::game::LifeCountdown;

TEST(LifeCountdown, SplitsTheSecondsLeftInWholeHoursWithinZeroAndTheMostShown) {
  const struct {
    double seconds;
    std::string clock;
    std::string words;
  } cases[] = {
      {845, "00:14:05", "00 hr 14 min 05 sec"},
      {845.9, "00:14:05", "00 hr 14 min 05 sec"},
      {25 * 3600 + 1, "25:00:01", "25 hr 00 min 01 sec"},  // a day is not dropped
      {-40, "00:00:00", "00 hr 00 min 00 sec"},
      {9e15, "99:59:59", "99 hr 59 min 59 sec"},  // beyond any integer of seconds
      {std::numeric_limits<double>::quiet_NaN(), "00:00:00", "00 hr 00 min 00 sec"},
  };
  for (const auto& c : cases) {
    // Fractions are cut off, not rounded: 845.9 gives 845 = 14 * 60 + 5. Negative values and NaN
    // become zero, so zero() must be true for them as well.
    const LifeCountdown left = LifeCountdown::fromSeconds(c.seconds);
    EXPECT_EQ(left.clockText(), c.clock) << c.seconds;
    EXPECT_EQ(left.longText(), c.words) << c.seconds;
    EXPECT_EQ(left.zero(), c.clock == "00:00:00") << c.seconds;
  }
}

}  // namespace
