#pragma once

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
  /// `name` names the threads as tools such as top show them (at most 15 characters).
  WorkPool(std::size_t threads, std::size_t queueLimit, const char* name = "petrun-work");
  ~WorkPool();
  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;

  /// False when the queue is full or the pool is shut down; the job is then not kept.
  bool tryPost(std::function<void()> job);
  void shutdown();

 private:
  void work();

  const std::size_t queueLimit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace petrun::service
