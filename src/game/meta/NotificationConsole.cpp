/*
 * Keeps a set of timed reminders scheduled while the player is away. start registers the channel
 * they are delivered on; losing focus or quitting schedules the set if the preference allows it,
 * and regaining focus cancels it. Both ways of leaving go through scheduleAfresh, which cancels
 * before it schedules, so the set is not doubled. Without a notification service in `def_`, these
 * calls do nothing.
 */
#include "game/meta/NotificationConsole.h"

#include <ctime>

#include "engine/device/LocalNotifications.h"
#include "engine/services/Preferences.h"
#include "game/state/GameDataManager.h"

namespace petrun::game {

namespace {

struct Reminder {
  const char* title;
  const char* body;
  int days;  ///< after the moment of leaving
};

// Leaving on Monday at 18:00 makes these due on Tuesday, Wednesday and Thursday at 18:00, unless a
// return cancels them first.
constexpr Reminder kReminders[] = {
    {"Hey", "You there? TAVIK and Marlo are bored, Lets Play!", 1},
    {"Hello", "Your Pets are waiting for you", 2},
    {"Hey", "Run and collect your coins", 3},
};

constexpr int kBadgeNumber = 1;
/// The platform's channel options: presentation style and lock-screen privacy.
constexpr int kChannelStyle = 4;
constexpr int kChannelPrivacy = 1;

}  // namespace

NotificationConsole::NotificationConsole(NotificationConsoleDef def) : def_(std::move(def)) {
  // Fills in a missing clock, so SetupNotifications can call `now` without testing it; a supplied
  // clock decides the delivery times.
  if (!def_.now) def_.now = [] { return std::chrono::system_clock::now(); };
}

void NotificationConsole::start() {
  if (isDuplicate() || !def_.notifications) return;
  engine::NotificationChannel channel;
  channel.id = ChannelId;
  channel.name = "Default Game Channel";
  channel.description = "Generic notifications";
  channel.showsBadge = true;
  channel.lights = false;
  channel.vibrates = true;
  channel.highPriority = false;
  channel.style = kChannelStyle;
  channel.privacy = kChannelPrivacy;
  def_.notifications->initialize({channel});
}

void NotificationConsole::onApplicationFocus(bool focused) {
  if (!def_.notifications) return;
  if (focused) {
    // Cancelled whatever the preference says, so reminders scheduled before it was switched off go
    // as well.
    def_.notifications->cancelAllPending();
  } else if (remindersOn()) {
    scheduleAfresh();
  }
}

void NotificationConsole::onApplicationQuit() {
  // A quit that follows a loss of focus finds the set already scheduled and replaces it, leaving
  // three reminders and not six.
  if (def_.notifications && remindersOn()) scheduleAfresh();
}

bool NotificationConsole::remindersOn() const {
  // The stored number works as an off switch: 0 means reminders are on, any other value means off.
  return GameDataManager::preferences().getInt(GameDataManager::notificationKey) == 0;
}

void NotificationConsole::scheduleAfresh() {
  def_.notifications->cancelAllPending();
  SetupNotifications();
}

void NotificationConsole::SetupNotifications() {
  // One clock reading serves the whole set, so the reminders stay whole calendar days apart.
  const auto now = def_.now();
  for (const Reminder& reminder : kReminders) {
    SendNotification(reminder.title, reminder.body, addLocalDays(now, reminder.days), kBadgeNumber, false, "", "", "");
  }
}

void NotificationConsole::SendNotification(const std::string& title, const std::string& body,
                                           std::chrono::system_clock::time_point deliveryTime,
                                           std::optional<int> badgeNumber, bool reschedule, const std::string& channelId,
                                           const std::string& smallIcon, const std::string& largeIcon) {
  if (!def_.notifications) return;
  auto notification = def_.notifications->createNotification();
  // Without a notification object this one is skipped, and the loop in SetupNotifications goes on
  // to the next.
  if (!notification) return;
  notification->title = title;
  notification->body = body;
  notification->group = channelId.empty() ? ChannelId : channelId;
  notification->deliveryTime = deliveryTime;
  notification->smallIcon = smallIcon;
  notification->largeIcon = largeIcon;
  if (badgeNumber) notification->badgeNumber = badgeNumber;
  // Ownership moves into schedule, so Reschedule is set on the object it returns and
  // `notification` must not be used afterwards.
  def_.notifications->schedule(std::move(notification)).Reschedule = reschedule;
}

// Moves by calendar days instead of blocks of 24 hours, so 18:00 stays 18:00 across a change to or
// from summer time.
std::chrono::system_clock::time_point NotificationConsole::addLocalDays(std::chrono::system_clock::time_point time, int days) {
  const auto sinceEpoch = time.time_since_epoch();
  // time_t carries whole seconds here, so the fraction is split off and added back to the result.
  const auto wholeSeconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
  const std::time_t seconds = static_cast<std::time_t>(wholeSeconds.count());
  std::tm local{};
  localtime_r(&seconds, &local);
  // The day may run past the month's end, since mktime normalises it: January 31 plus 1 is day 32,
  // which becomes February 1.
  local.tm_mday += days;
  local.tm_isdst = -1;  // let the calendar decide whether that day is on summer time
  const std::time_t later = std::mktime(&local);
  return std::chrono::system_clock::from_time_t(later) + (sinceEpoch - wholeSeconds);
}

}  // namespace petrun::game
