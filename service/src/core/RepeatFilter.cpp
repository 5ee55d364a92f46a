/*
 * Runs a token bucket per key: admit() refills the key's budget for the time passed, then takes
 * one token or counts the line as dropped. takeDropped() hands those counts out and resets them.
 * Both hold the mutex throughout, and the private helpers rely on admit() holding it.
 */
#include "core/RepeatFilter.h"

#include <algorithm>
#include <chrono>

namespace petrun::service {

namespace {
constexpr const char* kOtherKeys = "other";
}

int64_t RepeatFilter::steadyMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

RepeatFilter::RepeatFilter(Def def, Ticks now) : def_(def), now_(std::move(now)) {}

RepeatFilter::Budget& RepeatFilter::budgetFor(const std::string& key, int64_t nowMs) {
  auto found = budgets_.find(key);
  if (found == budgets_.end()) {
    if (budgets_.size() >= def_.maxKeys) forgetIdle(nowMs);
    // When forgetting idle keys freed no room, the new key falls back to the shared budget. That
    // entry comes on top of the limit, so the map can reach maxKeys + 1. The reference keeps the
    // chosen string alive until the insert.
    const std::string& kept = budgets_.size() < def_.maxKeys ? key : std::string(kOtherKeys);
    found = budgets_.try_emplace(kept, Budget{def_.burst, nowMs, 0, std::nullopt}).first;
  }
  Budget& budget = found->second;
  // With perSecond at 1, 2500 ms add 2.5 tokens; the next line caps the sum at `burst`.
  const double refill = static_cast<double>(nowMs - budget.refilledMs) / 1000.0 * def_.perSecond;
  budget.tokens = std::min(def_.burst, budget.tokens + refill);
  budget.refilledMs = nowMs;
  return budget;
}

void RepeatFilter::forgetIdle(int64_t nowMs) {
  // Keys whose budget has filled up again and that hold back nothing are as good as new.
  const double fullAfterMs = def_.perSecond > 0 ? def_.burst / def_.perSecond * 1000.0 : 0;
  std::erase_if(budgets_, [&](const auto& entry) {
    const Budget& budget = entry.second;
    return budget.dropped == 0 && static_cast<double>(nowMs - budget.refilledMs) >= fullAfterMs;
  });
}

bool RepeatFilter::admit(const std::string& key) {
  const std::lock_guard lock(mutex_);
  // The clock is read under the lock, so a budget's refill time cannot be overtaken by an older
  // reading from another thread.
  Budget& budget = budgetFor(key, now_());
  if (budget.tokens >= 1) {
    budget.tokens -= 1;
    return true;
  }
  ++budget.dropped;
  return false;
}

std::vector<std::pair<std::string, uint64_t>> RepeatFilter::takeDropped(bool all) {
  const std::lock_guard lock(mutex_);
  const int64_t nowMs = now_();
  std::vector<std::pair<std::string, uint64_t>> due;
  for (auto& [key, budget] : budgets_) {
    if (budget.dropped == 0) continue;
    // A key never reported before has no reportedMs and is due at once.
    if (!all && budget.reportedMs && nowMs - *budget.reportedMs < def_.reportEveryMs) continue;
    due.emplace_back(key, budget.dropped);
    budget.dropped = 0;
    budget.reportedMs = nowMs;
  }
  return due;
}

}  // namespace petrun::service
