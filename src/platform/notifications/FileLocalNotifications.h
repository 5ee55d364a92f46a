#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/device/LocalNotifications.h"

namespace petrun::engine {
class Log;
}

namespace petrun::platform {

/// The desktop's local notifications: a desktop has no scheduler that outlives the game, so the
/// schedule is kept in a file for whatever delivers it.
///
/// Responsible for the channels and the pending notifications, and for writing them all (title,
/// body, channel, badge, local delivery time and its epoch milliseconds) to the schedule file
/// after every change, atomically. A file that cannot be written is logged; the in-memory
/// schedule stays. Main thread only.
class FileLocalNotifications final : public engine::LocalNotifications {
 public:
  explicit FileLocalNotifications(std::filesystem::path scheduleFile, engine::Log* log = nullptr);

  void initialize(std::vector<engine::NotificationChannel> channels) override;
  std::unique_ptr<engine::LocalNotification> createNotification() override;
  engine::ScheduledNotification& schedule(std::unique_ptr<engine::LocalNotification> notification) override;
  void cancelAllPending() override;

  const std::filesystem::path& file() const { return file_; }

 private:
  void save() const;

  std::filesystem::path file_;
  engine::Log* log_;
  std::vector<engine::NotificationChannel> channels_;
  std::vector<std::unique_ptr<engine::ScheduledNotification>> pending_;
};

}  // namespace petrun::platform
