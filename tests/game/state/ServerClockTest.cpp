/*
 * Checks that times given by the service stay right on a device whose clock is wrong, using a
 * replaceable device clock.
 */
#include "game/state/ServerClock.h"

#include <gtest/gtest.h>

using petrun::game::ServerClock;

TEST(ServerClock, OffsetFromAProfileReplyHidesAShiftedDeviceClock) {
  double deviceNow = 1'700'000'000'000.0;
  ServerClock& clock = ServerClock::instance();
  clock.setDeviceClock([&] { return deviceNow; });
  EXPECT_DOUBLE_EQ(clock.ServerNowMillis(), deviceNow) << "before any reply the service time is the device time";

  const double serverNow = deviceNow;
  const double nextLife = serverNow + 600'000;
  // SetServerTime sees the device one hour ahead and must take that difference off later readings:
  // 600 s remain, and 540 s a minute later.
  deviceNow += 3'600'000;  // the device clock is set an hour ahead
  clock.SetServerTime(serverNow);
  EXPECT_DOUBLE_EQ(clock.SecondsUntil(nextLife), 600.0);
  deviceNow += 60'000;
  EXPECT_DOUBLE_EQ(clock.SecondsUntil(nextLife), 540.0);
  EXPECT_DOUBLE_EQ(clock.SecondsSince(serverNow), 60.0);

  EXPECT_EQ(clock.SecondsUntil(serverNow - 1), 0.0);
  EXPECT_EQ(clock.SecondsSince(nextLife + 1), 0.0);
  // The clock is one shared instance and the lambda refers to a local variable, so it must be
  // removed before the test returns.
  clock.setDeviceClock(nullptr);
}
