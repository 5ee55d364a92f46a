#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "core/Clock.h"
#include "core/ServiceConfig.h"

namespace petrun::service {

/// Counts events per key in fixed windows and says when a key is over its limit.
///
/// Responsible for: slowing down code requests and guesses per address and per client. The
/// counts live in this process: behind a load balancer each node limits on its own.
class RateLimiter {
 public:
  RateLimiter(RateLimitDef def, Clock clock) : def_(def), clock_(std::move(clock)) {}

  /// Records one event for the key; false when the key has used up its window.
  bool allow(const std::string& key);

 private:
  struct Window {
    int64_t startMs = 0;
    int count = 0;
  };
  void dropExpired(int64_t nowMs);

  RateLimitDef def_;
  Clock clock_;
  std::mutex mutex_;
  std::unordered_map<std::string, Window> windows_;
};

}  // namespace petrun::service
