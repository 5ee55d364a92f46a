#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/ApiResult.h"
#include "protocol/Inventory.h"
#include "protocol/PlayerAttributes.h"
#include "protocol/PlayerData.h"

namespace petrun::protocol {

/// A document that does not hold the record it is read as; what() names the member.
class PlayerJsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// JSON forms of the player records, written compactly with members in record order, absent
/// members as null, floats in their shortest decimal form. Readers ignore unknown members and
/// nulls (the member keeps its default); numbers are accepted for text members and numeric text
/// for numeric members; of the carried "PowerUps" and "Resources" maps they keep the first
/// kMaxCountEntries entries by name and drop the rest. Readers throw PlayerJsonError when the
/// text is not such a document (or nests deeper than common::kMaxJsonDepth).
namespace player_json {

/// The most entries a carried count map keeps when read: a reply or a file cannot grow the
/// profile (written whole after every change) beyond this.
inline constexpr std::size_t kMaxCountEntries = 64;

std::string write(const PlayerAttributes& attributes);
std::string write(const PlayerData& data);
std::string write(const Inventory& inventory);

PlayerAttributes readPlayerAttributes(std::string_view text);
/// The same, keeping what is sound: a member that cannot be read keeps its default and its
/// problem (naming the member, inside its enclosing one: "PlayerData.member \"lives\": ...") is
/// added to `defaulted`. Throws PlayerJsonError only when the text is not a JSON object.
PlayerAttributes readPlayerAttributes(std::string_view text, std::vector<std::string>& defaulted);
PlayerData readPlayerData(std::string_view text);
ApiResult readApiResult(std::string_view text);
/// The "auth_token" member of a game-service login reply as text (a number keeps its digits);
/// nullopt when the text is no JSON object or the member is missing or null. Throws
/// PlayerJsonError when the member is neither text nor a number.
std::optional<std::string> readAuthToken(std::string_view text);

/// Shortest decimal text of a float with "." and no exponent or separators: 0, 125, 12.5.
std::string formatFloat(float value);
/// Parses text written by formatFloat (or any plain decimal); 0 when it does not parse.
float parseFloatOrZero(std::string_view text);

}  // namespace player_json
}  // namespace petrun::protocol
