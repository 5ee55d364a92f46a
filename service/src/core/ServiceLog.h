#pragma once

#include <mutex>
#include <string_view>

#include "engine/services/Log.h"

namespace petrun::service {

/// The engine's log made safe for the service's request threads. Callers never pass a secret,
/// a one-time code or a token; e-mails go through validation::maskEmail.
class ServiceLog {
 public:
  engine::Log& log() { return log_; }
  void info(std::string_view text) { write(engine::LogLevel::Info, text); }
  void warning(std::string_view text) { write(engine::LogLevel::Warning, text); }
  void error(std::string_view text) { write(engine::LogLevel::Error, text); }

 private:
  void write(engine::LogLevel level, std::string_view text) {
    const std::lock_guard lock(mutex_);
    log_.write(level, text);
  }

  std::mutex mutex_;
  engine::Log log_;
};

}  // namespace petrun::service
