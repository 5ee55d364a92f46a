#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "common/Log.h"
#include "core/AccessLog.h"

namespace petrun::service {

/// The common log made safe for the service's request threads and for outside text: every
/// line starts with the UTC time, and control characters (a CR/LF from a decoded path, say)
/// are written as \xHH (a backslash as \\) so that no text can forge a line. Callers never pass
/// a secret, a one-time code or a token; e-mails go through validation::maskEmail. One line per
/// request goes through access() and is written in batches off the request path; warnings and
/// errors are written at once, after the request lines recorded before them.
class ServiceLog {
 public:
  ServiceLog() { log_.setUtcTimestamps(true); }

  common::Log& log() { return log_; }
  void access(std::string_view text) { access_.record(escaped(text)); }
  /// Writes the request lines waiting now.
  void flush() { access_.flush(); }
  void info(std::string_view text) { write(common::LogLevel::Info, text); }
  void warning(std::string_view text) {
    access_.flush();
    write(common::LogLevel::Warning, text);
  }
  void error(std::string_view text) {
    access_.flush();
    write(common::LogLevel::Error, text);
  }

 private:
  void write(common::LogLevel level, std::string_view text) {
    const std::string line = escaped(text);
    const std::lock_guard lock(mutex_);
    log_.write(level, line);
  }
  static std::string escaped(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      if (c == '\\') {
        out += "\\\\";
      } else if (byte < 0x20 || byte == 0x7f) {
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xf];
      } else {
        out += c;
      }
    }
    return out;
  }

  std::mutex mutex_;
  common::Log log_;
  AccessLog access_{[this](const std::vector<std::string>& lines) {
    const std::lock_guard lock(mutex_);
    for (const std::string& line : lines) log_.write(common::LogLevel::Info, line);
  }};
};

}  // namespace petrun::service
