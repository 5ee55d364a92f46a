/*
 * Checks the notification service that keeps its schedule in a JSON file. Scheduling and
 * cancelling both rewrite the file, so the first test reads it back after each step. The second
 * makes the file impossible to write and looks at the log instead.
 */
#include "platform/notifications/FileLocalNotifications.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/services/FileIO.h"
#include "engine/services/Log.h"
#include "support/TempDir.h"

namespace {

using petrun::engine::LocalNotification;
using petrun::platform::FileLocalNotifications;

nlohmann::json readSchedule(const std::filesystem::path& file) {
  // A missing file becomes JSON null, so parsing does not throw.
  return nlohmann::json::parse(petrun::engine::readTextFile(file).value_or("null"));
}

TEST(FileLocalNotifications, TheFileHoldsWhatIsPendingWithItsTimesUntilCancelled) {
  petrun::test::TempDir dir;
  FileLocalNotifications service(dir / "Notifications.json");
  service.initialize({{.id = "game_channel0", .name = "Default Game Channel", .description = "Generic notifications"}});
  auto first = service.createNotification();
  ASSERT_NE(first, nullptr);
  first->title = "Hey";
  first->body = "Run and collect your coins";
  first->group = "game_channel0";
  first->deliveryTime = std::chrono::system_clock::time_point(std::chrono::milliseconds(1'800'000'000'123));
  first->badgeNumber = 1;
  // `schedule` takes ownership and returns a reference to its own record, whose fields can still
  // be set.
  service.schedule(std::move(first)).Reschedule = false;
  service.schedule(service.createNotification());

  const auto schedule = readSchedule(dir / "Notifications.json");
  EXPECT_EQ(schedule["channels"][0]["id"], "game_channel0");
  ASSERT_EQ(schedule["pending"].size(), 2u);
  const auto& entry = schedule["pending"][0];
  EXPECT_EQ(entry["title"], "Hey");
  EXPECT_EQ(entry["body"], "Run and collect your coins");
  EXPECT_EQ(entry["badge"], 1);
  // Keeps the 123 ms, which the readable time leaves out.
  EXPECT_EQ(entry["deliveryTimeMs"], 1'800'000'000'123);
  // Only the length, 19 characters, is compared, because the text depends on the machine's time
  // zone.
  EXPECT_EQ(entry["deliveryLocalTime"].get<std::string>().size(), std::string("2027-01-15 08:00:00").size());
  EXPECT_FALSE(schedule["pending"][1].contains("badge")) << "no badge unless one is given";

  service.cancelAllPending();
  EXPECT_TRUE(readSchedule(dir / "Notifications.json")["pending"].empty());
}

TEST(FileLocalNotifications, AnUnwritableFileIsLoggedAndTheScheduleKept) {
  petrun::test::TempDir dir;
  // A regular file where the path needs a folder makes the write fail whatever the user's rights.
  petrun::engine::writeFileAtomically(dir / "blocker", "a file, not a folder");
  petrun::engine::Log log;
  std::vector<std::string> lines;
  log.addSink([&lines](petrun::engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
  FileLocalNotifications service(dir / "blocker" / "Notifications.json", &log);
  auto& scheduled = service.schedule(service.createNotification());
  // The notification is still held although saving it failed.
  EXPECT_NE(scheduled.Notification, nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Cannot write the notification schedule"), std::string::npos);
}

}  // namespace
