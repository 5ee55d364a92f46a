/*
 * Keeps notification channels and pending notifications in memory and mirrors them to a JSON file.
 * Scheduling and cancelling both change the list first and then call save(), which rewrites the
 * whole document, so the file never needs merging. Nothing here reads the file back or delivers a
 * notification.
 */
#include "platform/notifications/FileLocalNotifications.h"

#include <ctime>
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/services/FileIO.h"
#include "engine/services/Log.h"

namespace petrun::platform {

namespace {

/// "YYYY-MM-DD HH:MM:SS" in the machine's local time.
std::string localTimeText(std::chrono::system_clock::time_point time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace

FileLocalNotifications::FileLocalNotifications(std::filesystem::path scheduleFile, engine::Log* log)
    : file_(std::move(scheduleFile)), log_(log) {}

// Replaces the channels in memory only; they reach the file with the next schedule() or
// cancelAllPending().
void FileLocalNotifications::initialize(std::vector<engine::NotificationChannel> channels) {
  channels_ = std::move(channels);
}

std::unique_ptr<engine::LocalNotification> FileLocalNotifications::createNotification() {
  return std::make_unique<engine::LocalNotification>();
}

// The notification must not be null, since save() dereferences it. Entries are held by pointer, so
// the returned reference survives growth of the list and ends with cancelAllPending().
engine::ScheduledNotification& FileLocalNotifications::schedule(std::unique_ptr<engine::LocalNotification> notification) {
  auto& scheduled = *pending_.emplace_back(std::make_unique<engine::ScheduledNotification>(std::move(notification)));
  save();
  return scheduled;
}

void FileLocalNotifications::cancelAllPending() {
  pending_.clear();
  save();
}

void FileLocalNotifications::save() const {
  nlohmann::ordered_json channels = nlohmann::ordered_json::array();
  for (const auto& channel : channels_) {
    channels.push_back({{"id", channel.id}, {"name", channel.name}, {"description", channel.description}});
  }
  nlohmann::ordered_json pending = nlohmann::ordered_json::array();
  for (const auto& scheduled : pending_) {
    const engine::LocalNotification& n = *scheduled->Notification;
    // The epoch value is free of time zones, while the local text next to it depends on the
    // machine's zone at the time of saving.
    const auto epochMs = std::chrono::duration_cast<std::chrono::milliseconds>(n.deliveryTime.time_since_epoch()).count();
    nlohmann::ordered_json entry{{"title", n.title},        {"body", n.body},
                                 {"channel", n.group},      {"deliveryLocalTime", localTimeText(n.deliveryTime)},
                                 {"deliveryTimeMs", epochMs}};
    // The key is left out when no badge is set, so a reader must treat it as optional.
    if (n.badgeNumber) entry["badge"] = *n.badgeNumber;
    pending.push_back(std::move(entry));
  }
  const nlohmann::ordered_json document{{"channels", channels}, {"pending", pending}};
  // dump() stays inside the try as well, because it throws on text that is not valid UTF-8.
  try {
    engine::writeFileAtomically(file_, document.dump(2));
  } catch (const std::exception& error) {
    if (log_) log_->warning("Cannot write the notification schedule " + file_.string() + ": " + error.what());
  }
}

}  // namespace petrun::platform
