/*
 * Runs queued jobs on threads that it adds under load and lets go again when idle. enqueue()
 * queues a job and may start a thread, work() is the loop each thread runs, and one mutex guards
 * the queue, the thread map and the counters but is released while a job runs. A thread above the
 * steady number parks its own handle in ended_, since it cannot join itself.
 */
#include "api/GrowingThreadPool.h"

#include <system_error>

namespace petrun::service {

GrowingThreadPool::GrowingThreadPool(ThreadPoolDef def) : def_(def) {
  const std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < def_.steady; ++i) startThread();
}

GrowingThreadPool::~GrowingThreadPool() { shutdown(); }

void GrowingThreadPool::enqueue(std::function<void()> job) {
  const std::lock_guard lock(mutex_);
  joinEnded();
  jobs_.push_back(std::move(job));
  // A notified thread counts as waiting until it regains the lock, so the queue length is the
  // measure: two queued jobs and one waiter call for another thread.
  if (waiting_ < jobs_.size() && threads_.size() < def_.max) {
    try {
      startThread();
    } catch (const std::system_error&) {
      // Out of threads for now: the connection waits for a busy thread to finish.
    }
  }
  wake_.notify_one();
}

void GrowingThreadPool::shutdown() {
  std::map<std::thread::id, std::thread> running;
  {
    const std::lock_guard lock(mutex_);
    // Set in the same lock as the swap: from here the wait reports true, so no thread reaches the
    // timeout branch and looks itself up in the emptied map.
    stopping_ = true;
    joinEnded();
    running.swap(threads_);
  }
  wake_.notify_all();
  for (auto& [id, thread] : running) thread.join();
}

// Called with the mutex held, so the new thread cannot enter its loop before its map entry exists.
void GrowingThreadPool::startThread() {
  std::thread thread([this] { work(); });
  const auto id = thread.get_id();
  threads_.emplace(id, std::move(thread));
}

void GrowingThreadPool::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++waiting_;
    const bool woken = wake_.wait_for(lock, def_.spareIdle, [this] { return stopping_ || !jobs_.empty(); });
    --waiting_;
    if (!woken) {
      if (threads_.size() <= def_.steady) continue;
      const auto self = threads_.find(std::this_thread::get_id());
      ended_.push_back(std::move(self->second));
      threads_.erase(self);
      return;
    }
    // Jobs go before stopping: a thread leaves here only once the queue is empty.
    if (jobs_.empty()) return;  // stopping, nothing left to serve
    auto job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    job();
    lock.lock();
  }
}

void GrowingThreadPool::joinEnded() {
  // Joining under the mutex cannot deadlock: a thread enters ended_ and returns within one hold of
  // the mutex, so it no longer needs it.
  for (std::thread& thread : ended_) thread.join();
  ended_.clear();
}

}  // namespace petrun::service
