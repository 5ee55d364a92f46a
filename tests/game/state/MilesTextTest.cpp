/*
 * Checks that miles are rounded to two decimals without trailing zeros, that -0.001 gives "0 mi"
 * without a minus sign, and that the unit can be left off.
 */
#include <gtest/gtest.h>

#include "game/state/MilesText.h"

namespace petrun::game {
namespace {

TEST(MilesText, KeepsAtMostTwoDecimalsAndDropsTrailingZeros) {
  const std::pair<float, const char*> cases[] = {
      {0.0f, "0 mi"}, {3.5f, "3.5 mi"}, {0.125f, "0.13 mi"}, {12.257f, "12.26 mi"}, {0.999f, "1 mi"}, {2.004f, "2 mi"}, {0.05f, "0.05 mi"},
      {-0.001f, "0 mi"},
  };
  for (const auto& [miles, text] : cases) EXPECT_EQ(formatMiles(miles), text) << miles;
  EXPECT_EQ(formatMiles(7.1f, false), "7.1");
}

}  // namespace
}  // namespace petrun::game
