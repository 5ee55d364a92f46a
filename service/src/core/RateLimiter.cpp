/*
 * Keeps one fixed window per key under a mutex, beginning a new one when an event finds the old
 * one expired.
 */
#include "core/RateLimiter.h"

namespace petrun::service {

namespace {
constexpr std::size_t kPruneAbove = 10'000;  ///< keys kept before expired windows are dropped
}

bool RateLimiter::allow(const std::string& key) {
  const int64_t now = clock_();
  const std::lock_guard lock(mutex_);
  if (windows_.size() > kPruneAbove) dropExpired(now);
  Window& window = windows_[key];
  if (now - window.startMs >= def_.windowMs) window = Window{now, 0};
  // Refused events are not counted and do not extend the window: with a count of 5, the sixth
  // event is refused until the window ends.
  if (window.count >= def_.count) return false;
  ++window.count;
  return true;
}

void RateLimiter::dropExpired(int64_t nowMs) {
  std::erase_if(windows_, [&](const auto& entry) { return nowMs - entry.second.startMs >= def_.windowMs; });
}

}  // namespace petrun::service
