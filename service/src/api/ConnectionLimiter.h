#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace petrun::service {

class ConnectionLimiter;

/// One open connection counted by a ConnectionLimiter; the count drops when the slot ends.
class ConnectionSlot {
 public:
  ConnectionSlot(ConnectionLimiter& limiter, std::string address)
      : limiter_(&limiter), address_(std::move(address)) {}
  ~ConnectionSlot();
  ConnectionSlot(ConnectionSlot&& other) noexcept
      : limiter_(std::exchange(other.limiter_, nullptr)), address_(std::move(other.address_)) {}
  ConnectionSlot& operator=(ConnectionSlot&&) = delete;
  ConnectionSlot(const ConnectionSlot&) = delete;
  ConnectionSlot& operator=(const ConnectionSlot&) = delete;

  const std::string& address() const { return address_; }

 private:
  ConnectionLimiter* limiter_;
  std::string address_;
};

/// Bounds the open connections, in total and per client address.
///
/// Responsible for: handing out a slot while both bounds leave room, and counting it back when
/// the slot ends. Thread-safe; every I/O thread asks the same limiter.
class ConnectionLimiter {
 public:
  ConnectionLimiter(std::size_t total, std::size_t perAddress) : total_(total), perAddress_(perAddress) {}

  /// A slot for one more connection from `address`, or nullopt when a bound is reached.
  std::optional<ConnectionSlot> tryAcquire(const std::string& address);
  std::size_t open() const;

 private:
  friend class ConnectionSlot;
  void release(const std::string& address);

  const std::size_t total_;
  const std::size_t perAddress_;
  mutable std::mutex mutex_;
  std::size_t open_ = 0;
  std::unordered_map<std::string, std::size_t> byAddress_;
};

}  // namespace petrun::service
