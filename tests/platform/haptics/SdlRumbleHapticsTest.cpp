/*
 * Checks the mapping from impact strength to rumble values, then that a haptics object without a
 * controller accepts impacts quietly.
 */
#include "platform/haptics/SdlRumbleHaptics.h"

#include <gtest/gtest.h>

namespace {

using petrun::engine::HapticImpact;
using petrun::platform::rumbleFor;

TEST(SdlRumble, StrongerImpactsRumbleHarderAndLonger) {
  auto light = rumbleFor(HapticImpact::Light);
  auto medium = rumbleFor(HapticImpact::Medium);
  auto heavy = rumbleFor(HapticImpact::Heavy);
  EXPECT_LT(light.lowFrequency, medium.lowFrequency);
  EXPECT_LT(medium.lowFrequency, heavy.lowFrequency);
  EXPECT_LT(light.highFrequency, medium.highFrequency);
  EXPECT_LT(medium.highFrequency, heavy.highFrequency);
  EXPECT_LT(light.milliseconds, medium.milliseconds);
  EXPECT_LT(medium.milliseconds, heavy.milliseconds);
  // With the two comparisons above, this proves that all three durations are above zero.
  EXPECT_GT(light.milliseconds, 0u);
}

TEST(SdlRumble, ImpactsWithoutAControllerDoNothing) {
  petrun::platform::SdlRumbleHaptics haptics;
  // An attached controller would really rumble and fail the last check, so such a machine skips
  // the test.
  if (haptics.controllerAttached()) GTEST_SKIP() << "a game controller is attached to this machine";
  for (HapticImpact impact : {HapticImpact::Light, HapticImpact::Medium, HapticImpact::Heavy}) haptics.impact(impact);
  EXPECT_FALSE(haptics.controllerAttached());
}

}  // namespace
