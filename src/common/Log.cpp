/*
 * Builds one line per message and hands that same text to the file, standard error and the sinks,
 * in that order. The prefix and optional time stamp are added once in write, so the destinations
 * cannot differ.
 */
#include "common/Log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>

namespace petrun::common {

namespace {
std::string formatLine(LogLevel level, std::string_view text) {
  switch (level) {
    case LogLevel::Error: return "[E] " + std::string(text);
    case LogLevel::Warning: return "[W] " + std::string(text);
    case LogLevel::Info: break;
  }
  return std::string(text);
}

/// "2026-01-31T12:00:00.000Z " for now.
std::string utcStamp() {
  const auto now = std::chrono::system_clock::now();
  return utcTime(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count()) + " ";
}
}  // namespace

// Whole seconds go through gmtime_r and the remainder is printed as three digits: 1500 gives
// second 1 and 500, so "1970-01-01T00:00:01.500Z".
std::string utcTime(int64_t millisSinceEpoch) {
  const std::time_t seconds = static_cast<std::time_t>(millisSinceEpoch / 1000);
  const auto millis = millisSinceEpoch % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, "%.*s.%03dZ", static_cast<int>(length), text, static_cast<int>(millis));
  return stamp;
}

bool Log::openFile(const std::filesystem::path& path) {
  // Leaves file_ closed, which write checks before using it.
  if (path.empty()) return true;
  file_.open(path, std::ios::app);
  return file_.is_open();
}

// Ids count up and are not reused after a removal, so an old id cannot remove a newer sink.
int Log::addSink(Sink sink) {
  sinks_.emplace_back(nextSinkId_, std::move(sink));
  return nextSinkId_++;
}

void Log::removeSink(int id) {
  std::erase_if(sinks_, [id](const auto& entry) { return entry.first == id; });
}

void Log::write(LogLevel level, std::string_view text) {
  const std::string line = utcTimestamps_ ? utcStamp() + formatLine(level, text) : formatLine(level, text);
  if (file_.is_open()) file_ << line << '\n' << std::flush;
  if (echoToStderr_) std::cerr << line << '\n';
  // Sinks run in the order they were added, and must not add or remove sinks meanwhile, since this
  // loop walks the vector itself.
  for (const auto& [id, sink] : sinks_) sink(level, line);
}

}  // namespace petrun::common
