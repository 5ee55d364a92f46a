#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace petrun::game {

/// One row of the ranking.
struct LeaderboardEntry {
  int32_t rank = 0;
  int32_t id = 0;  ///< the player's id on the service; 0 for guest rows
  std::optional<std::string> name;
  float distance = 0;  ///< miles
  int32_t coins = 0;
};

/// The requesting player's own row: the row's fields and the account key.
struct LeaderboardUserEntry : LeaderboardEntry {
  std::optional<std::string> wallet;  ///< carried, not shown
};

/// The signed-in "leaderboard/getTop100" reply: the caller's row first in `userData`, the ranking
/// in display order.
struct LeaderboardResponse {
  std::vector<LeaderboardUserEntry> userData;
  std::vector<LeaderboardEntry> leaderboardDataList;
};

}  // namespace petrun::game
