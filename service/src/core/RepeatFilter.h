#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace petrun::service {

/// Lets lines of one kind through per key (a client's address) at a bounded rate and counts the
/// rest, so that one client repeating an error cannot fill the log.
///
/// Responsible for: a budget of `burst` lines per key, refilled by `perSecond` each second; the
/// count of lines held back per key, handed out by takeDropped() at most once every
/// `reportEveryMs` per key (all of it on takeDropped(true)); at most `maxKeys` keys, beyond
/// which new keys share one budget under the key "other". Thread-safe.
class RepeatFilter {
 public:
  struct Def {
    double burst = 20;
    double perSecond = 1;
    int64_t reportEveryMs = 10'000;
    std::size_t maxKeys = 10'000;
  };
  /// Milliseconds on a clock that never steps (the steady clock unless a test gives its own).
  using Ticks = std::function<int64_t()>;

  explicit RepeatFilter(Def def, Ticks now = steadyMillis);

  /// True when a line for `key` may be written now; otherwise it is counted.
  bool admit(const std::string& key);
  /// Keys with lines held back whose report is due, with the count since their last report.
  std::vector<std::pair<std::string, uint64_t>> takeDropped(bool all = false);

  static int64_t steadyMillis();

 private:
  struct Budget {
    double tokens = 0;
    int64_t refilledMs = 0;
    uint64_t dropped = 0;
    std::optional<int64_t> reportedMs;  ///< when its count was last handed out
  };
  Budget& budgetFor(const std::string& key, int64_t nowMs);
  void forgetIdle(int64_t nowMs);

  const Def def_;
  const Ticks now_;
  std::mutex mutex_;
  std::unordered_map<std::string, Budget> budgets_;
};

}  // namespace petrun::service
