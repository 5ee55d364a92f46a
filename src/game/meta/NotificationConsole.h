#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/PersistentSingleton.h"

namespace petrun::engine {
class LocalNotifications;
}

namespace petrun::game {

struct NotificationConsoleDef {
  /// The system's notification service; outlives the console. Null: the console does nothing.
  engine::LocalNotifications* notifications = nullptr;
  /// The current time; empty: the system clock.
  std::function<std::chrono::system_clock::time_point()> now;
};

/// The reminders sent while the player is away: three local notifications a day, two and three
/// days after leaving, at the local time of day of leaving.
///
/// Responsible for the one notification channel, scheduling the three reminders when the app
/// loses focus or quits (only while "notificationKey" is 0 or missing, and only after cancelling
/// what is pending, so at most one set waits) and cancelling them when the app regains focus.
/// A reminder the service cannot create is skipped. Kept for the whole app run. Main thread only.
class NotificationConsole final : public engine::PersistentSingleton<NotificationConsole> {
  PETRUN_COMPONENT(NotificationConsole)
 public:
  static inline const std::string ChannelId = "game_channel0";

  explicit NotificationConsole(NotificationConsoleDef def);

  void start() override;
  void onApplicationFocus(bool focused) override;
  void onApplicationQuit() override;

  /// Schedules the three reminders from now, in the table's order.
  void SetupNotifications();
  /// Creates one notification and schedules it; nothing when the service yields none. An empty
  /// `channelId` posts to ChannelId.
  void SendNotification(const std::string& title, const std::string& body, std::chrono::system_clock::time_point deliveryTime,
                        std::optional<int> badgeNumber, bool reschedule, const std::string& channelId,
                        const std::string& smallIcon, const std::string& largeIcon);

  /// `time` plus whole days on the local calendar: the same local time of day (also across a
  /// daylight-saving change).
  static std::chrono::system_clock::time_point addLocalDays(std::chrono::system_clock::time_point time, int days);

 private:
  bool remindersOn() const;
  void scheduleAfresh();

  NotificationConsoleDef def_;
};

}  // namespace petrun::game
