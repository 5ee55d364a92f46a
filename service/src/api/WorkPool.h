#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace petrun::service {

/// The threads that run requests (storage work), with a bounded queue in front of them.
///
/// Responsible for: running posted jobs in arrival order on a fixed set of threads, refusing a
/// job at once when the queue is full (so a flood never grows memory), and on shutdown dropping
/// the queued jobs and joining every thread after the running jobs return.
class WorkPool {
 public:
  /// Told, on the worker, how long each job waited in the queue before it started.
  using WaitObserver = std::function<void(std::chrono::steady_clock::duration)>;

  WorkPool(std::size_t threads, std::size_t queueLimit, WaitObserver waited = {});
  ~WorkPool();
  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;

  /// False when the queue is full or the pool is shut down; the job is then not kept.
  bool tryPost(std::function<void()> job);
  /// Jobs waiting for a worker now.
  std::size_t queued() const;
  void shutdown();

 private:
  struct Queued {
    std::function<void()> job;
    std::chrono::steady_clock::time_point since;
  };
  void work();

  const std::size_t queueLimit_;
  const WaitObserver waited_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Queued> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace petrun::service
