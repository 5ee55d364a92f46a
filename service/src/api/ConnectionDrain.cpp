/*
 * Keeps the open connections of one event loop as weak pointers, so the set never prolongs a
 * connection's life. Both sweeps copy strong pointers out under the mutex and call the connections
 * only after releasing it, since dropping a last reference leads back to remove(), which takes the
 * same mutex.
 */
#include "api/ConnectionDrain.h"

#include <vector>

namespace petrun::service {

namespace {
/// The connections still alive, held while they are called.
std::vector<std::shared_ptr<Drainable>> alive(const std::unordered_map<const Drainable*, std::weak_ptr<Drainable>>& open) {
  std::vector<std::shared_ptr<Drainable>> out;
  out.reserve(open.size());
  for (const auto& [key, connection] : open) {
    // A connection whose last owner is gone fails to lock and is skipped; its own remove() erases
    // the entry.
    if (auto held = connection.lock()) out.push_back(std::move(held));
  }
  return out;
}
}  // namespace

void ConnectionSet::add(const std::shared_ptr<Drainable>& connection) {
  bool drain = false;
  {
    const std::lock_guard lock(mutex_);
    open_.emplace(connection.get(), connection);
    // Read under the same lock as the insert, so a connection is either in the map when drainAll()
    // copies it or sees the flag here.
    drain = draining_;
  }
  if (drain) connection->drain();
}

void ConnectionSet::remove(const Drainable& connection) {
  const std::lock_guard lock(mutex_);
  open_.erase(&connection);
}

void ConnectionSet::drainAll() {
  std::vector<std::shared_ptr<Drainable>> connections;
  {
    const std::lock_guard lock(mutex_);
    draining_ = true;
    connections = alive(open_);
  }
  for (const auto& connection : connections) connection->drain();
}

void ConnectionSet::closeIdle() {
  std::vector<std::shared_ptr<Drainable>> connections;
  {
    const std::lock_guard lock(mutex_);
    connections = alive(open_);
  }
  for (const auto& connection : connections) connection->closeIfIdle();
}

std::size_t ConnectionSet::size() const {
  const std::lock_guard lock(mutex_);
  return open_.size();
}

}  // namespace petrun::service
