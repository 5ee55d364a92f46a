#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

/// Readers of the leaderboard replies. Unknown members and nulls are ignored (the field keeps
/// its default; a null name stays absent); numbers must be numbers of the field's range. Each
/// throws std::invalid_argument naming the member when the text is not such a reply.
namespace leaderboard_json {

/// The signed-in reply; a reply whose "userData" is missing or empty is refused.
LeaderboardResponse readResponse(std::string_view text);
/// The guest reply: an array of rows read by "rank", "name", "distance" and "coins"; a null or
/// missing name reads as the empty text, ids are 0.
std::vector<LeaderboardEntry> readGuestRows(std::string_view text);

}  // namespace leaderboard_json
}  // namespace petrun::game
