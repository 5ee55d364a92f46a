#pragma once

#include <mutex>
#include <string_view>

#include "core/AccessLog.h"
#include "engine/services/Log.h"

namespace petrun::service {

/// The engine's log made safe for the service's request threads. Callers never pass a secret,
/// a one-time code or a token; e-mails go through validation::maskEmail. One line per request
/// goes through access() and is written in batches off the request path; warnings and errors
/// are written at once, after the request lines recorded before them.
class ServiceLog {
 public:
  engine::Log& log() { return log_; }
  void access(std::string text) { access_.record(std::move(text)); }
  /// Writes the request lines waiting now.
  void flush() { access_.flush(); }
  void info(std::string_view text) { write(engine::LogLevel::Info, text); }
  void warning(std::string_view text) {
    access_.flush();
    write(engine::LogLevel::Warning, text);
  }
  void error(std::string_view text) {
    access_.flush();
    write(engine::LogLevel::Error, text);
  }

 private:
  void write(engine::LogLevel level, std::string_view text) {
    const std::lock_guard lock(mutex_);
    log_.write(level, text);
  }

  std::mutex mutex_;
  engine::Log log_;
  AccessLog access_{[this](const std::vector<std::string>& lines) {
    const std::lock_guard lock(mutex_);
    for (const std::string& line : lines) log_.write(engine::LogLevel::Info, line);
  }};
};

}  // namespace petrun::service
