#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace petrun::service {

/// A connection that a gentle stop can wind down; called on the connection's own event loop.
class Drainable {
 public:
  virtual ~Drainable() = default;
  /// From now on the connection closes after answering what it reads, and waits briefly, if at
  /// all, for a request it has not begun to receive.
  virtual void drain() = 0;
  /// Closes the connection when it waits for a request of which no byte has arrived.
  virtual void closeIfIdle() = 0;
};

/// The open connections of one event loop, so that a stop can let them finish.
///
/// Responsible for: knowing which connections are open, draining each (and every one added
/// later) once asked to, and how many are left. Thread-safe, though its connections are only
/// drained on their own loop.
class ConnectionSet {
 public:
  /// Added on its loop when the connection starts; drained at once when the set already is.
  void add(const std::shared_ptr<Drainable>& connection);
  /// Removed when the connection ends (its destructor), from whatever thread releases it last.
  void remove(const Drainable& connection);
  void drainAll();
  void closeIdle();
  std::size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::unordered_map<const Drainable*, std::weak_ptr<Drainable>> open_;
  bool draining_ = false;
};

}  // namespace petrun::service
