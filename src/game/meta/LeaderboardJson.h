#pragma once

#include <string_view>
#include <vector>

#include "game/meta/LeaderboardResponse.h"

namespace petrun::game {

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
