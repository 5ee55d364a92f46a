/*
 * Keeps a table of sockets and deadlines that callers fill and empty by ticket, while one
 * background thread sleeps until the earliest deadline. When a deadline passes, the thread shuts
 * that socket down and drops its entry. One mutex guards the table, the stop flag and the sleep
 * target.
 */
#include "storage/SocketWatchdog.h"

#include <algorithm>

#include <sys/socket.h>

namespace petrun::service {

SocketWatchdog::SocketWatchdog() : thread_([this] { run(); }) {}

SocketWatchdog::~SocketWatchdog() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

uint64_t SocketWatchdog::arm(int socket, Clock::duration timeout) {
  const std::lock_guard lock(mutex_);
  const uint64_t ticket = nextTicket_++;
  const Clock::time_point deadline = Clock::now() + timeout;
  watches_.emplace(ticket, Watch{socket, deadline});
  if (deadline < sleepingUntil_) {
    sleepingUntil_ = deadline;
    wake_.notify_all();
  }
  return ticket;
}

void SocketWatchdog::disarm(uint64_t ticket) {
  const std::lock_guard lock(mutex_);
  // The ticket may already be gone if its deadline passed; erasing it again does nothing. The
  // thread is not woken: at the old deadline it looks for the earliest one anew.
  watches_.erase(ticket);
}

void SocketWatchdog::run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (watches_.empty()) {
      sleepingUntil_ = Clock::time_point::max();
      wake_.wait(lock);
      continue;
    }
    const auto earliest = std::min_element(watches_.begin(), watches_.end(), [](const auto& a, const auto& b) {
      return a.second.deadline < b.second.deadline;
    });
    if (Clock::now() < earliest->second.deadline) {
      sleepingUntil_ = earliest->second.deadline;
      wake_.wait_until(lock, sleepingUntil_);
      continue;
    }
    // The call blocked on this socket wakes with an error; its connection is then discarded.
    ::shutdown(earliest->second.socket, SHUT_RDWR);
    watches_.erase(earliest);
  }
}

}  // namespace petrun::service
