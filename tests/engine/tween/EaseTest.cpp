/*
 * Checks the easing curves as pure functions from time to progress. A table compares single points
 * with known values, and a loop over the enum checks the ends, the clamping and the name lookup
 * for every curve. The remaining tests cover overshoot and unknown names.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

namespace petrun::engine {
namespace {

struct EaseCase {
  const char* name;
  float t;
  float expected;
};

class EaseShape : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseShape, MatchesTheCurveAtThisPoint) {
  const EaseCase c = GetParam();
  const auto ease = easeByName(c.name);
  ASSERT_TRUE(ease.has_value()) << c.name;
  // The tolerance covers the rounding of the table, whose values are given to about six digits.
  EXPECT_NEAR(evaluate(*ease, c.t), c.expected, 1e-4f) << c.name << " at " << c.t;
}

// The points can be worked out by hand: easeOutCubic at 0.5 is 1 - 0.5^3 = 0.875, and
// easeInOutQuart at 0.25 is 8 * 0.25^4 = 0.03125.
INSTANTIATE_TEST_SUITE_P(
    Points, EaseShape,
    ::testing::Values(EaseCase{"linear", 0.25f, 0.25f}, EaseCase{"easeInSine", 0.5f, 0.292893f},
                      EaseCase{"easeOutSine", 0.5f, 0.707107f}, EaseCase{"easeInOutSine", 0.25f, 0.146447f},
                      EaseCase{"easeInQuad", 0.5f, 0.25f}, EaseCase{"easeOutCubic", 0.5f, 0.875f},
                      EaseCase{"easeOutQuart", 0.5f, 0.9375f}, EaseCase{"easeInOutQuart", 0.25f, 0.03125f},
                      EaseCase{"easeInExpo", 0.5f, 0.03125f}, EaseCase{"easeOutExpo", 0.5f, 0.96875f},
                      EaseCase{"easeInBack", 0.5f, -0.0876975f}, EaseCase{"easeOutBack", 0.5f, 1.0876975f},
                      EaseCase{"easeOutElastic", 0.5f, 1.015625f}, EaseCase{"easeOutBounce", 0.5f, 0.765625f},
                      EaseCase{"easeInOutCirc", 0.5f, 0.5f}, EaseCase{"easeInElastic", 0.5f, -0.015625f}));

TEST(Ease, EveryCurveEndsExactlyAtZeroAndOne) {
  // Relies on the enum counting up from 0 without gaps and on easeInOutBounce being its last
  // value. A curve added after it would not be tested.
  for (int i = 0; i <= static_cast<int>(Ease::easeInOutBounce); ++i) {
    const Ease ease = static_cast<Ease>(i);
    EXPECT_EQ(evaluate(ease, 0.0f), 0.0f) << easeName(ease);
    EXPECT_EQ(evaluate(ease, 1.0f), 1.0f) << easeName(ease);
    EXPECT_EQ(evaluate(ease, -0.5f), 0.0f) << easeName(ease) << " clamps before the start";
    EXPECT_EQ(evaluate(ease, 1.5f), 1.0f) << easeName(ease) << " clamps after the end";
    EXPECT_EQ(easeByName(easeName(ease)), ease);
  }
}

TEST(Ease, OvershootingCurvesLeaveTheUnitRangeInBetween) {
  EXPECT_GT(evaluate(Ease::easeOutBack, 0.7f), 1.0f);
  EXPECT_LT(evaluate(Ease::easeInBack, 0.2f), 0.0f);
  EXPECT_GT(evaluate(Ease::easeOutElastic, 0.1f), 1.0f);
}

TEST(Ease, UnknownNamesAreNotGuessed) {
  // The lookup is case-sensitive: easeOutBack exists, but its lower-case spelling gives no value.
  EXPECT_FALSE(easeByName("easeoutback").has_value());
  EXPECT_FALSE(easeByName("").has_value());
}

}  // namespace
}  // namespace petrun::engine
