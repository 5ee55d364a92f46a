#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <httplib.h>

namespace petrun::service {

/// Sizes of the connection threads.
struct ThreadPoolDef {
  std::size_t steady = 64;                       ///< threads kept running when there is no work
  std::size_t max = 1024;                        ///< beyond it, connections wait in arrival order
  std::chrono::milliseconds spareIdle{10'000};  ///< a thread above `steady` ends after this long without work
};

/// The threads that serve the HTTPS connections; a connection holds its thread while it is open.
///
/// Responsible for: starting a connection at once while fewer than `max` threads are busy, so
/// that connections which sit idle or never finish their handshake do not hold up the others;
/// letting the threads above `steady` end once they have had no work for a while; and, on
/// shutdown, finishing the queued connections and joining every thread.
class GrowingThreadPool final : public httplib::TaskQueue {
 public:
  explicit GrowingThreadPool(ThreadPoolDef def);
  ~GrowingThreadPool() override;
  GrowingThreadPool(const GrowingThreadPool&) = delete;
  GrowingThreadPool& operator=(const GrowingThreadPool&) = delete;

  void enqueue(std::function<void()> job) override;
  void shutdown() override;

 private:
  void startThread();
  void work();
  void joinEnded();

  const ThreadPoolDef def_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::map<std::thread::id, std::thread> threads_;
  std::vector<std::thread> ended_;  ///< spare threads that have returned, joined on the next enqueue
  std::size_t waiting_ = 0;
  bool stopping_ = false;
};

}  // namespace petrun::service
