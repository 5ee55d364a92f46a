/*
 * Checks the reminders that are scheduled when the game loses focus or quits and cancelled when
 * focus returns. A recording service stands in for the device's notifications, and the component
 * reads its time from a clock the fixture holds still, so delivery times can be worked out
 * exactly. The last tests need no fixture: one checks a constructor's refusal of null, the other
 * the calendar arithmetic behind the delivery days.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/device/LocalNotifications.h"
#include "engine/services/Log.h"
#include "engine/services/Preferences.h"
#include "game/meta/NotificationConsole.h"
#include "game/state/GameDataManager.h"
#include "support/TempDir.h"

namespace {

using petrun::engine::RecordingLocalNotifications;
using petrun::game::GameDataManager;
using petrun::game::NotificationConsole;
using Clock = std::chrono::system_clock;

/// Today at 10:00 local time.
Clock::time_point tenOClock() {
  const std::time_t now = Clock::to_time_t(Clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  local.tm_hour = 10;
  local.tm_min = 0;
  local.tm_sec = 0;
  // A value of -1 makes mktime work out whether summer time applies at ten. The flag left from the
  // current moment could be wrong on a changeover day and move the result by an hour.
  local.tm_isdst = -1;
  return Clock::from_time_t(std::mktime(&local));
}

std::tm localOf(Clock::time_point time) {
  const std::time_t t = Clock::to_time_t(time);
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

class NotificationConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GameDataManager is bound statically and is given pointers to this fixture's members, so
    // TearDown binds an empty set before those members go away.
    GameDataManager::bind({dir.path(), nullptr, &log, &preferences, {}});
    // The clock reads the member now each time it is called, and it does not advance, so a test
    // running over midnight still gets the same days.
    engine.scenes().activeScene().createObject("NotificationConsole").addComponent<NotificationConsole>(
        petrun::game::NotificationConsoleDef{&service, [this] { return now; }});
    // One frame lets the component start, which is when its channel is expected to appear in the
    // service.
    engine.runFrames(1);
  }
  void TearDown() override { GameDataManager::bind({}); }

  std::vector<std::string> pendingBodies() const {
    std::vector<std::string> bodies;
    for (const auto& scheduled : service.pending()) bodies.push_back(scheduled->Notification->body);
    return bodies;
  }

  // Order matters here: the preferences path needs dir first, and the engine comes last so that it
  // is destroyed before the service, clock value and preferences its component uses.
  petrun::test::TempDir dir;
  petrun::engine::Log log;
  petrun::engine::Preferences preferences{dir / "preferences.json"};
  RecordingLocalNotifications service;
  Clock::time_point now = tenOClock();
  petrun::engine::Engine engine;
};

TEST_F(NotificationConsoleTest, LeavingAtTenSchedulesTenOClockOnTheNextThreeDaysInOrder) {
  ASSERT_EQ(service.channels().size(), 1u);
  const auto& channel = service.channels()[0];
  EXPECT_EQ(channel.id, "game_channel0");
  EXPECT_EQ(channel.name, "Default Game Channel");
  EXPECT_EQ(channel.description, "Generic notifications");
  EXPECT_TRUE(channel.showsBadge && channel.vibrates && !channel.lights && !channel.highPriority);

  engine.applicationFocus(false);
  ASSERT_EQ(service.pending().size(), 3u);
  const char* titles[] = {"Hey", "Hello", "Hey"};
  const std::vector<std::string> bodies{"You there? TAVIK and Marlo are bored, Lets Play!", "Your Pets are waiting for you",
                                        "Run and collect your coins"};
  EXPECT_EQ(pendingBodies(), bodies);
  const std::tm left = localOf(now);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const auto& scheduled = *service.pending()[static_cast<std::size_t>(i)];
    const auto& n = *scheduled.Notification;
    EXPECT_EQ(n.title, titles[i]);
    EXPECT_EQ(n.group, "game_channel0");
    EXPECT_EQ(n.badgeNumber, 1);
    EXPECT_FALSE(scheduled.Reschedule);
    std::tm expected = left;
    // The day may run past the month's end, as with 30 April plus 2 giving day 32, which mktime
    // turns into 2 May.
    expected.tm_mday += i + 1;
    expected.tm_isdst = -1;
    std::mktime(&expected);  // normalises the date across month ends
    const std::tm at = localOf(n.deliveryTime);
    EXPECT_EQ(at.tm_hour, 10);
    EXPECT_EQ(at.tm_min, 0);
    EXPECT_EQ(at.tm_mday, expected.tm_mday);
    EXPECT_EQ(at.tm_mon, expected.tm_mon);
  }
}

TEST_F(NotificationConsoleTest, ComingBackCancelsAndLeavingAgainOrQuittingKeepsOneSet) {
  engine.applicationFocus(false);
  engine.applicationFocus(true);
  EXPECT_TRUE(service.pending().empty());
  engine.applicationFocus(false);
  // Leaving has already scheduled three reminders, so a quit that only added its own would leave
  // six.
  engine.applicationQuit();
  EXPECT_EQ(service.pending().size(), 3u) << "a quit right after leaving replaces the set";
}

TEST_F(NotificationConsoleTest, RemindersSwitchedOffScheduleNothingOnLeavingOrQuitting) {
  // A stored 1 means reminders are off; the other tests store nothing, which counts as on.
  preferences.setInt(GameDataManager::notificationKey, 1);
  engine.applicationFocus(false);
  engine.applicationQuit();
  EXPECT_TRUE(service.pending().empty());
  // With reminders off nothing was scheduled, so one is put into the service directly to give the
  // return something to cancel.
  service.schedule(std::make_unique<petrun::engine::LocalNotification>());
  engine.applicationFocus(true);
  EXPECT_TRUE(service.pending().empty()) << "coming back cancels whatever the preference says";
}

TEST_F(NotificationConsoleTest, AReminderTheServiceCannotCreateIsSkipped) {
  // Only the first creation fails. The two later reminders must still be scheduled, in their usual
  // order.
  service.failCreations = 1;
  engine.applicationFocus(false);
  EXPECT_EQ(pendingBodies(), (std::vector<std::string>{"Your Pets are waiting for you", "Run and collect your coins"}));
}

TEST(ScheduledNotification, RefusesToBeMadeWithoutANotification) {
  try {
    petrun::engine::ScheduledNotification scheduled(nullptr);
    ADD_FAILURE() << "made";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "notification");
  }
}

TEST(NotificationConsoleDays, AddingDaysKeepsTheLocalTimeOfDay) {
  // Ten o'clock comes from whole seconds, so the added 37 minutes and 250 ms give the minute and
  // sub-second parts something to lose.
  const auto start = tenOClock() + std::chrono::minutes(37) + std::chrono::milliseconds(250);
  // Adding 31 days always leaves the month, and 200 days crosses a summer time change in many
  // zones, where adding multiples of 24 hours would shift the local hour.
  for (int days : {1, 31, 200}) {
    const auto later = NotificationConsole::addLocalDays(start, days);
    const std::tm a = localOf(start), b = localOf(later);
    EXPECT_EQ(b.tm_hour, a.tm_hour) << days;
    EXPECT_EQ(b.tm_min, a.tm_min) << days;
    // A remainder of zero means the two times differ by whole seconds, so the 250 ms are
    // unchanged.
    EXPECT_EQ((later - start) % std::chrono::seconds(1), std::chrono::milliseconds(0)) << "sub-second part kept";
  }
}

}  // namespace
