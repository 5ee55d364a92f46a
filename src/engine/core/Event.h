#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace petrun::engine {

/// Ends one listener's subscription to an `Event` when it is destroyed or `disconnect`ed.
///
/// Hold it as a member of the listening component, so the listener can never outlive what it
/// captures. Safe to destroy after the event itself is gone. Move-only.
class Connection {
 public:
  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Connection(Connection&& other) noexcept : cut_(std::exchange(other.cut_, nullptr)) {}
  Connection& operator=(Connection&& other) noexcept {
    if (this != &other) {
      disconnect();
      cut_ = std::exchange(other.cut_, nullptr);
    }
    return *this;
  }
  ~Connection() { disconnect(); }

  void disconnect() {
    if (cut_) std::exchange(cut_, nullptr)();
  }
  bool connected() const { return static_cast<bool>(cut_); }

 private:
  template <class... Args>
  friend class Event;
  explicit Connection(std::function<void()> cut) : cut_(std::move(cut)) {}
  std::function<void()> cut_;
};

/// A notification that a lower layer raises and a higher one listens to, without the lower
/// layer knowing its listeners.
///
/// Listeners run in the order they connected, on the thread that calls `emit` (the main thread
/// in the game). A listener may connect or disconnect listeners, or destroy objects, while the
/// event runs: a listener disconnected during an emit is not called afterwards in that emit.
template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  /// Subscribes `listener` until the returned connection is destroyed or disconnected.
  [[nodiscard]] Connection connect(Listener listener) {
    const uint64_t id = state_->nextId++;
    state_->listeners.push_back({id, std::make_shared<Listener>(std::move(listener))});
    return Connection([weak = std::weak_ptr<State>(state_), id] {
      if (auto state = weak.lock()) {
        std::erase_if(state->listeners, [id](const Entry& entry) { return entry.id == id; });
      }
    });
  }

  void emit(Args... args) const {
    const std::vector<Entry> calling = state_->listeners;
    for (const Entry& entry : calling) {
      if (isConnected(entry.id)) (*entry.listener)(args...);
    }
  }

  std::size_t listenerCount() const { return state_->listeners.size(); }

 private:
  struct Entry {
    uint64_t id;
    std::shared_ptr<Listener> listener;
  };
  struct State {
    uint64_t nextId = 1;
    std::vector<Entry> listeners;
  };

  bool isConnected(uint64_t id) const {
    for (const Entry& entry : state_->listeners) {
      if (entry.id == id) return true;
    }
    return false;
  }

  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace petrun::engine
