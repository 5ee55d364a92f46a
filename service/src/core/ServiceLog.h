#pragma once

#include <mutex>
#include <string_view>

#include "common/Log.h"

namespace petrun::service {

/// The common log made safe for the service's request threads. Callers never pass a secret,
/// a one-time code or a token; e-mails go through validation::maskEmail.
class ServiceLog {
 public:
  common::Log& log() { return log_; }
  void info(std::string_view text) { write(common::LogLevel::Info, text); }
  void warning(std::string_view text) { write(common::LogLevel::Warning, text); }
  void error(std::string_view text) { write(common::LogLevel::Error, text); }

 private:
  void write(common::LogLevel level, std::string_view text) {
    const std::lock_guard lock(mutex_);
    log_.write(level, text);
  }

  std::mutex mutex_;
  common::Log log_;
};

}  // namespace petrun::service
