#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

namespace petrun::service {

/// Cuts the network connection of a database call that outlives its deadline.
///
/// Responsible for: the client side of the statement timeout. A database server that stops
/// answering (frozen, not gone) keeps its sockets open, so a blocked call would wait forever;
/// shutting the socket down ends the call with an error instead. One thread serves every
/// connection of a factory.
class SocketWatchdog {
 public:
  using Clock = std::chrono::steady_clock;

  SocketWatchdog();
  ~SocketWatchdog();
  SocketWatchdog(const SocketWatchdog&) = delete;
  SocketWatchdog& operator=(const SocketWatchdog&) = delete;

  /// Watches `socket` until disarm(); returns the ticket for disarm. The socket must stay open
  /// until then.
  uint64_t arm(int socket, Clock::duration timeout);
  void disarm(uint64_t ticket);

  /// Arms for the length of one call.
  class Guard {
   public:
    Guard(SocketWatchdog& watchdog, int socket, Clock::duration timeout)
        : watchdog_(watchdog), ticket_(watchdog.arm(socket, timeout)) {}
    ~Guard() { watchdog_.disarm(ticket_); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

   private:
    SocketWatchdog& watchdog_;
    uint64_t ticket_;
  };

 private:
  struct Watch {
    int socket = -1;
    Clock::time_point deadline;
  };
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::map<uint64_t, Watch> watches_;
  uint64_t nextTicket_ = 1;
  /// The deadline the thread sleeps until; a watch ending later need not wake it (every call
  /// of a factory has the same timeout, so most never do).
  Clock::time_point sleepingUntil_ = Clock::time_point::max();
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace petrun::service
