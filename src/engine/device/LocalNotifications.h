#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace petrun::engine {

/// A channel that notifications are posted to, with how the system presents them.
struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  bool showsBadge = true;
  bool lights = false;
  bool vibrates = true;
  bool highPriority = false;
  int style = 0;    ///< the platform's presentation style value
  int privacy = 0;  ///< the platform's lock-screen visibility value
};

/// One local notification before it is scheduled.
struct LocalNotification {
  std::string title;
  std::string body;
  std::string group;  ///< the channel id
  std::chrono::system_clock::time_point deliveryTime{};
  std::string smallIcon;
  std::string largeIcon;
  std::optional<int> badgeNumber;
};

/// A notification the service has scheduled; the service keeps it until delivery or cancellation.
struct ScheduledNotification {
  /// Throws std::invalid_argument naming "notification" when there is none.
  explicit ScheduledNotification(std::unique_ptr<LocalNotification> notification) : Notification(std::move(notification)) {
    if (!Notification) throw std::invalid_argument("notification");
  }
  bool Reschedule = false;  ///< schedule it again after delivery
  std::unique_ptr<LocalNotification> Notification;
};

/// The system's local-notification service: reminders shown while the game is not running.
class LocalNotifications {
 public:
  virtual ~LocalNotifications() = default;
  virtual void initialize(std::vector<NotificationChannel> channels) = 0;
  /// A new, empty notification; null when the service cannot make one.
  virtual std::unique_ptr<LocalNotification> createNotification() = 0;
  /// Schedules it; the returned record stays valid until the next cancelAllPending.
  virtual ScheduledNotification& schedule(std::unique_ptr<LocalNotification> notification) = 0;
  virtual void cancelAllPending() = 0;
};

/// Keeps what is scheduled in memory: tests. `failCreations` makes the next creations yield none.
class RecordingLocalNotifications final : public LocalNotifications {
 public:
  void initialize(std::vector<NotificationChannel> channels) override { channels_ = std::move(channels); }
  std::unique_ptr<LocalNotification> createNotification() override {
    if (failCreations > 0) {
      --failCreations;
      return nullptr;
    }
    return std::make_unique<LocalNotification>();
  }
  ScheduledNotification& schedule(std::unique_ptr<LocalNotification> notification) override {
    return *pending_.emplace_back(std::make_unique<ScheduledNotification>(std::move(notification)));
  }
  void cancelAllPending() override {
    pending_.clear();
    ++cancellations_;
  }

  const std::vector<NotificationChannel>& channels() const { return channels_; }
  const std::vector<std::unique_ptr<ScheduledNotification>>& pending() const { return pending_; }
  int cancellations() const { return cancellations_; }
  int failCreations = 0;

 private:
  std::vector<NotificationChannel> channels_;
  std::vector<std::unique_ptr<ScheduledNotification>> pending_;
  int cancellations_ = 0;
};

}  // namespace petrun::engine
