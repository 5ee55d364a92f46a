/*
 * Buffers lines in memory and passes them on in batches from a background thread. record appends
 * under mutex_ and does not wait for the sink, because flush swaps the buffer out under that lock
 * and delivers it after releasing it.
 */
#include "core/AccessLog.h"

#include <csignal>
#include <chrono>

#include <pthread.h>

namespace petrun::service {

// writer_ is declared last, so its thread starts with the other members already built.
AccessLog::AccessLog(Sink sink, Extra extra, int64_t flushEveryMs, std::size_t maxPending)
    : sink_(std::move(sink)), extra_(std::move(extra)), flushEveryMs_(flushEveryMs), maxPending_(maxPending), writer_([this] { run(); }) {}

AccessLog::~AccessLog() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  writer_.join();
  // Delivers lines recorded since the writer's last pass, as run leaves without flushing once
  // stopping_ is set.
  flush();
}

void AccessLog::record(std::string line) {
  const std::lock_guard lock(mutex_);
  if (pending_.size() >= maxPending_) {
    ++dropped_;
    return;
  }
  pending_.push_back(std::move(line));
}

void AccessLog::flush() {
  // Taken before mutex_ and held through the sink call, so a concurrent flush cannot deliver a
  // later batch first.
  const std::lock_guard order(writing_);
  std::vector<std::string> batch;
  {
    const std::lock_guard lock(mutex_);
    batch.swap(pending_);
    if (dropped_ > 0) {
      batch.push_back(std::to_string(dropped_) + " access lines dropped: the log could not keep up");
      dropped_ = 0;
    }
  }
  if (extra_) extra_(batch);
  if (!batch.empty()) sink_(batch);
}

void AccessLog::run() {
  // A process-directed signal (SIGTERM, say) must reach the thread that waits for it, never
  // this one, which may start before the process blocks them.
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, std::chrono::milliseconds(flushEveryMs_), [this] { return stopping_; })) {
    lock.unlock();
    flush();
    lock.lock();
  }
}

}  // namespace petrun::service
