#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace petrun::common {

enum class LogLevel { Info, Warning, Error };

/// A time in milliseconds since 1970 as UTC text to the millisecond: "2026-01-31T12:00:00.000Z".
std::string utcTime(int64_t millisSinceEpoch);

/// The developer log: plain text lines, written to an optional file and to any attached sinks.
///
/// Responsible for: formatting one line per message ("[E] text" for errors, "[W] text" for
/// warnings, the bare text otherwise) and handing it to every destination. It never throws.
/// Tests attach a sink to read what was logged.
class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view line)>;

  /// Opens (appends to) the file; an empty path means no file. False when it cannot be opened.
  bool openFile(const std::filesystem::path& path);
  /// Also write every line to standard error.
  void setEchoToStderr(bool echo) { echoToStderr_ = echo; }
  /// Start every line with the UTC time, to the millisecond ("2026-01-31T12:00:00.000Z ").
  void setUtcTimestamps(bool stamp) { utcTimestamps_ = stamp; }
  /// Returns an id for removeSink.
  int addSink(Sink sink);
  void removeSink(int id);

  void info(std::string_view text) { write(LogLevel::Info, text); }
  void warning(std::string_view text) { write(LogLevel::Warning, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }
  void write(LogLevel level, std::string_view text);

 private:
  std::ofstream file_;
  bool echoToStderr_ = false;
  bool utcTimestamps_ = false;
  int nextSinkId_ = 1;
  std::vector<std::pair<int, Sink>> sinks_;
};

}  // namespace petrun::common
