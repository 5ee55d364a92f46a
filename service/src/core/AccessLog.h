#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace petrun::service {

/// Request lines collected by the request threads and written by a thread of their own.
///
/// Responsible for: keeping log writes off the request path. Lines reach the sink in the order
/// they were recorded, at least every `flushEveryMs` and on flush() or destruction. Beyond
/// `maxPending` waiting lines new ones are dropped and counted, and the count is written. Its
/// thread takes no signal.
class AccessLog {
 public:
  /// Receives a batch of lines on the writer thread (or the caller of flush()); must not call
  /// back into this AccessLog.
  using Sink = std::function<void(const std::vector<std::string>& lines)>;
  /// May add lines of its own at the end of each batch before it goes to the sink (counts of
  /// what was held back, say); called where the sink is.
  using Extra = std::function<void(std::vector<std::string>& batch)>;

  explicit AccessLog(Sink sink, Extra extra = {}, int64_t flushEveryMs = 250, std::size_t maxPending = 100'000);
  ~AccessLog();
  AccessLog(const AccessLog&) = delete;
  AccessLog& operator=(const AccessLog&) = delete;

  void record(std::string line);
  /// Writes every waiting line now, before the caller writes something that must follow them.
  void flush();

 private:
  void run();

  Sink sink_;
  Extra extra_;
  int64_t flushEveryMs_;
  std::size_t maxPending_;
  std::mutex mutex_;  ///< guards pending_, dropped_ and stopping_
  std::condition_variable wake_;
  std::vector<std::string> pending_;
  uint64_t dropped_ = 0;
  bool stopping_ = false;
  std::mutex writing_;  ///< one batch reaches the sink at a time, in order
  std::thread writer_;
};

}  // namespace petrun::service
