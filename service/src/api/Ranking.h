#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include "storage/Records.h"

namespace petrun::service {

/// The order of every ranked player, held in memory: longer distance first, then whoever
/// reached it first, then the lower id.
///
/// Responsible for: a player's rank in logarithmic time (an order-statistics tree). Thread-safe;
/// it is filled from storage at start and kept by the writes.
class Ranking {
 public:
  /// Sets the player's entry, replacing the one held.
  void set(const RankEntry& entry);
  void replaceAll(const std::vector<RankEntry>& entries);
  /// Takes the player out of the order (hidden from the leaderboard); nothing when not held.
  void remove(int64_t playerId);
  /// 1 for the first; 0 when the player is not ranked.
  int64_t rankOf(int64_t playerId) const;
  std::size_t size() const;

 private:
  using Key = std::tuple<double, int64_t, int64_t>;  ///< (-distance, atMs, id)
  using Tree = __gnu_pbds::tree<Key, __gnu_pbds::null_type, std::less<Key>, __gnu_pbds::rb_tree_tag,
                                __gnu_pbds::tree_order_statistics_node_update>;
  static Key keyOf(const RankEntry& entry) { return {-entry.distance, entry.atMs, entry.id}; }
  void setLocked(const RankEntry& entry);

  mutable std::mutex mutex_;
  Tree order_;
  std::unordered_map<int64_t, Key> keys_;
};

}  // namespace petrun::service
