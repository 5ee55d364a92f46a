/*
 * Keeps players in rank order and answers a player's place. keys_ remembers the key under which
 * each player stands in order_, and order_ counts the keys before it. The two must change together
 * under the mutex, or an old key could no longer be found and erased.
 */
#include "api/Ranking.h"

namespace petrun::service {

void Ranking::set(const RankEntry& entry) {
  const std::lock_guard lock(mutex_);
  setLocked(entry);
}

void Ranking::replaceAll(const std::vector<RankEntry>& entries) {
  const std::lock_guard lock(mutex_);
  order_.clear();
  keys_.clear();
  // Filled under the same lock, so no reader sees a half-built ranking; of two entries for one
  // player the later wins.
  for (const RankEntry& entry : entries) setLocked(entry);
}

void Ranking::setLocked(const RankEntry& entry) {
  const auto held = keys_.find(entry.id);
  if (held != keys_.end()) {
    // Needs mutex_ held by the caller. The old key is erased before it is overwritten, as it is
    // the only way to find the old place.
    order_.erase(held->second);
    held->second = keyOf(entry);
  } else {
    keys_.emplace(entry.id, keyOf(entry));
  }
  order_.insert(keyOf(entry));
}

void Ranking::remove(int64_t playerId) {
  const std::lock_guard lock(mutex_);
  const auto held = keys_.find(playerId);
  if (held == keys_.end()) return;
  order_.erase(held->second);
  keys_.erase(held);
}

int64_t Ranking::rankOf(int64_t playerId) const {
  const std::lock_guard lock(mutex_);
  const auto held = keys_.find(playerId);
  if (held == keys_.end()) return 0;
  // No keys before the player's own means rank 1, which leaves 0 free for "not ranked".
  return static_cast<int64_t>(order_.order_of_key(held->second)) + 1;
}

std::size_t Ranking::size() const {
  const std::lock_guard lock(mutex_);
  return order_.size();
}

}  // namespace petrun::service
