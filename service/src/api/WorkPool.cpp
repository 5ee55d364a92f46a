/*
 * Hands jobs from posting threads to a set of workers through a locked queue. tryPost stamps a job
 * with its arrival time and wakes one worker, which takes the oldest job and runs it with the lock
 * released.
 */
#include "api/WorkPool.h"

namespace petrun::service {

WorkPool::WorkPool(std::size_t threads, std::size_t queueLimit, WaitObserver waited)
    : queueLimit_(queueLimit), waited_(std::move(waited)) {
  threads_.reserve(threads);
  for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

WorkPool::~WorkPool() { shutdown(); }

bool WorkPool::tryPost(std::function<void()> job) {
  {
    const std::lock_guard lock(mutex_);
    if (stopping_ || jobs_.size() >= queueLimit_) return false;
    jobs_.push_back(Queued{std::move(job), std::chrono::steady_clock::now()});
  }
  wake_.notify_one();
  return true;
}

std::size_t WorkPool::queued() const {
  const std::lock_guard lock(mutex_);
  return jobs_.size();
}

void WorkPool::shutdown() {
  // Holds the unstarted jobs until this function returns, so their destructors run without the
  // lock held.
  std::deque<Queued> dropped;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(jobs_);
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) {
    // A second call, such as the destructor's after an explicit shutdown, finds nothing left to
    // join.
    if (thread.joinable()) thread.join();
  }
}

void WorkPool::work() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (stopping_) return;
    Queued next = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    if (waited_) waited_(std::chrono::steady_clock::now() - next.since);
    std::function<void()> job = std::move(next.job);
    job();
    job = nullptr;  // what the job holds is released outside the lock
    lock.lock();
  }
}

}  // namespace petrun::service
