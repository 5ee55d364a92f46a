#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace petrun::service {

class ConnectionLimiter;

/// The bounds on open connections.
struct ConnectionLimitsDef {
  std::size_t total = 16'000;
  std::size_t perAddress = 256;
  std::size_t perNetwork = 1'024;  ///< per /24 (IPv4) or /64 (IPv6), see clientNetwork
  /// The last `reserved` of the `total` go only to addresses that hold fewer than
  /// `fewPerAddress` connections, so that many connections from a few addresses cannot take
  /// every one.
  std::size_t reserved = 4'000;
  std::size_t fewPerAddress = 4;
};

/// One open connection counted by a ConnectionLimiter; the count drops when the slot ends.
class ConnectionSlot {
 public:
  ConnectionSlot(ConnectionLimiter& limiter, std::string address, std::string network)
      : limiter_(&limiter), address_(std::move(address)), network_(std::move(network)) {}
  ~ConnectionSlot();
  ConnectionSlot(ConnectionSlot&& other) noexcept
      : limiter_(std::exchange(other.limiter_, nullptr)),
        address_(std::move(other.address_)),
        network_(std::move(other.network_)) {}
  ConnectionSlot& operator=(ConnectionSlot&&) = delete;
  ConnectionSlot(const ConnectionSlot&) = delete;
  ConnectionSlot& operator=(const ConnectionSlot&) = delete;

  const std::string& address() const { return address_; }

 private:
  ConnectionLimiter* limiter_;
  std::string address_;
  std::string network_;
};

/// Bounds the open connections: in total, per client address and per network, with a share of
/// the total kept for addresses that hold few.
///
/// Responsible for: handing out a slot while every bound leaves room, and counting it back when
/// the slot ends. Thread-safe; every I/O thread asks the same limiter.
class ConnectionLimiter {
 public:
  explicit ConnectionLimiter(const ConnectionLimitsDef& def) : def_(def) {}

  /// A slot for one more connection from `address`, or nullopt when a bound is reached.
  std::optional<ConnectionSlot> tryAcquire(const std::string& address);
  std::size_t open() const;

 private:
  friend class ConnectionSlot;
  void release(const std::string& address, const std::string& network);
  static std::size_t countOf(const std::unordered_map<std::string, std::size_t>& counts, const std::string& key);
  static void drop(std::unordered_map<std::string, std::size_t>& counts, const std::string& key);

  const ConnectionLimitsDef def_;
  mutable std::mutex mutex_;
  std::size_t open_ = 0;
  std::unordered_map<std::string, std::size_t> byAddress_;
  std::unordered_map<std::string, std::size_t> byNetwork_;
};

}  // namespace petrun::service
