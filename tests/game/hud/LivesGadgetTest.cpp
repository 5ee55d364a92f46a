#include <gtest/gtest.h>

#include <chrono>

#include "HudFixture.h"
#include "engine/ui/Text.h"
#include "game/hud/LivesGadget.h"
#include "game/net/ProfileSync.h"
#include "game/state/ServerClock.h"

namespace petrun::game {
namespace {

constexpr double kNow = 1.7e12;  ///< service time of the test, ms

class LivesGadgetTest : public testing::Test {
 protected:
  void SetUp() override {
    ServerClock::instance().setDeviceClock([] { return kNow; });
    world.world.log.addSink([this](engine::LogLevel, std::string_view line) {
      if (line.find("profile/getPlayerData") != std::string_view::npos) ++fetches;
    });
  }
  void TearDown() override {
    ServerClock::instance().setDeviceClock([] {
      return static_cast<double>(
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    });
  }
  /// A live run of a signed-in player left with `lives` once its countdown took one, the next
  /// life coming `secondsLeft` from now.
  void start(int lives, double secondsLeft) {
    world.signIn(lives + 1);
    GameDataManager::GetPlayerData().nextlifetime = static_cast<int64_t>(kNow + secondsLeft * 1000.0);
    world.frames(2);
    world.holdCountdown();
  }
  LivesGadget& gadget() { return *LivesGadget::instance(); }

  test::HudWorld world;
  int fetches = 0;
};

TEST_F(LivesGadgetTest, FullLivesReadFullAndDoNotTick) {
  start(3, 600.0);
  EXPECT_EQ(gadget().CountText->text(), "3");
  EXPECT_EQ(gadget().TimerText->text(), "Full ");
  EXPECT_FALSE(gadget().isInvoking("tickCountdown"));
  world.seconds(3.0f);
  EXPECT_EQ(fetches, 0);
}

TEST_F(LivesGadgetTest, CountsDownToTheNextLifeOnTheServiceClockInWholeHours) {
  // A next life in 14 minutes; a day and an hour away; or a service time so far off that its
  // seconds do not fit an integer: the hours are whole, and the most shown is 99:59:59.
  const struct {
    double secondsLeft;
    const char* atOnce;
    const char* aSecondLater;
  } cases[] = {{14 * 60 + 6, "00:14:06", "00:14:05"}, {25 * 3600, "25:00:00", "24:59:59"}, {9e15, "99:59:59", "99:59:59"}};
  start(1, 0.0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.atOnce);
    GameDataManager::GetPlayerData().nextlifetime = static_cast<int64_t>(kNow + c.secondsLeft * 1000.0);
    GameDataManager::profileChanged().emit();
    EXPECT_EQ(gadget().CountText->text(), "1");
    EXPECT_EQ(gadget().TimerText->text(), c.atOnce) << "shown with the count, before the first tick";
    ServerClock::instance().setDeviceClock([] { return kNow + 1000.0; });
    world.seconds(1.05f);
    EXPECT_EQ(gadget().TimerText->text(), c.aSecondLater);
    ServerClock::instance().setDeviceClock([] { return kNow; });
  }
}

TEST_F(LivesGadgetTest, ALifeTakenShowsTheCountdownWithTheNewCountAtOnce) {
  start(3, 600.0);
  ASSERT_EQ(gadget().TimerText->text(), "Full ");
  ASSERT_FALSE(ProfileSync::SpendLife("next-run").empty());  // journaled; the displays are told
  EXPECT_EQ(gadget().CountText->text(), "2");
  EXPECT_EQ(gadget().TimerText->text(), "00:10:00");
}

TEST_F(LivesGadgetTest, ANextLifeInThePastShowsZeroAndFetchesTheProfileOnceThenAgainTenSecondsLater) {
  start(2, -30.0);
  world.seconds(5.0f);
  EXPECT_EQ(gadget().TimerText->text(), "00:00:00");
  EXPECT_EQ(fetches, 1);
  world.seconds(7.0f);
  EXPECT_EQ(fetches, 2) << "no profile came: asked again 10 s after the first";
}

TEST(LivesGadgetVisibility, HiddenForGuestsAndPracticeRuns) {
  for (const bool practice : {true, false}) {
    test::HudWorld world;
    GameDataManager::isPractice = practice;
    if (!practice) world.signIn(3);
    world.frames(2);
    EXPECT_EQ(LivesGadget::instance()->gameObject().activeSelf(), !practice);
  }
  test::HudWorld guest;
  GameDataManager::isPractice = true;
  GameDataManager::isGuest = true;
  guest.frames(2);
  EXPECT_FALSE(LivesGadget::instance()->gameObject().activeSelf());
}

}  // namespace
}  // namespace petrun::game
