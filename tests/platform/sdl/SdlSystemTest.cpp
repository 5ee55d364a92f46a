#include <gtest/gtest.h>

#include <vector>

#include "SdlTestSupport.h"
#include "platform/sdl/FrameLimiter.h"
#include "platform/sdl/SdlClipboard.h"
#include "platform/sdl/SdlDisplay.h"

namespace petrun {
namespace {

// A clock that only moves when the limiter sleeps or the test says so.
struct FakeTime {
  double now = 10.0;
  std::vector<double> sleeps;
  platform::FrameLimiter limiter{[this] { return now; }, [this](double s) {
                                   sleeps.push_back(s);
                                   now += s;
                                 }};
};

TEST(FrameLimiter, WaitsOutTheRestOfEachFrameAndReportsRealFrameTimes) {
  FakeTime t;
  t.limiter.setTargetFrameRate(50);
  EXPECT_DOUBLE_EQ(t.limiter.waitForNextFrame(), 0.0);
  t.now += 0.005;  // a quick frame of work
  EXPECT_NEAR(t.limiter.waitForNextFrame(), 0.02, 1e-9);
  ASSERT_EQ(t.sleeps.size(), 1u);
  EXPECT_NEAR(t.sleeps[0], 0.015, 1e-9);
  t.now += 0.025;  // a little late: the cadence is kept, the next frame comes sooner
  EXPECT_NEAR(t.limiter.waitForNextFrame(), 0.025, 1e-9);
  EXPECT_NEAR(t.limiter.waitForNextFrame(), 0.015, 1e-9);
  t.now += 0.1;  // far behind: no waiting, no rush of catch-up frames, paced afresh from now
  EXPECT_NEAR(t.limiter.waitForNextFrame(), 0.1, 1e-9);
  EXPECT_NEAR(t.limiter.waitForNextFrame(), 0.02, 1e-9);
}

TEST(FrameLimiter, ZeroTargetNeverWaits) {
  FakeTime t;
  t.limiter.setTargetFrameRate(0);
  for (int i = 0; i < 3; ++i) {
    t.now += 0.001;
    EXPECT_NEAR(t.limiter.waitForNextFrame(), i == 0 ? 0.0 : 0.001, 1e-9);
  }
  EXPECT_TRUE(t.sleeps.empty());
}

TEST(SdlSystem, ClipboardRoundTripsText) {
  test::HeadlessDevice screen;
  platform::SdlClipboard clipboard;
  clipboard.setText("APP Version 1.0 | 1.0");
  EXPECT_EQ(clipboard.text(), "APP Version 1.0 | 1.0");
}

TEST(SdlSystem, DisplayFollowsTheWindowSizeAndTheTargetFrameRate) {
  test::HeadlessDevice screen(1280, 720);
  platform::FrameLimiter limiter;
  platform::SdlDisplay display(screen.video, limiter);
  EXPECT_EQ(display.screenSize(), (engine::PixelSize{1280, 720}));
  EXPECT_EQ(display.safeArea(), (engine::PixelRect{0, 0, 1280, 720}));
  EXPECT_EQ(display.targetFrameRate(), 60);
  display.setTargetFrameRate(30);
  EXPECT_EQ(limiter.targetFrameRate(), 30);
  screen.video.setWindowSize(640, 360);
  EXPECT_EQ(display.screenSize(), (engine::PixelSize{640, 360}));
}

}  // namespace
}  // namespace petrun
