/*
 * Turns leaderboard reply text into rows, or throws at the first thing that breaks the expected
 * shape. Both public readers parse the text, check the outer type and pass each element to
 * readRow, which relies on the typed field readers. Those leave their out parameter untouched for
 * a missing or null member, so the struct's defaults stand. Rows gather in a local result returned
 * at the end, so a caller gets a complete reply or none.
 */
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "common/JsonText.h"
#include "game/meta/LeaderboardJson.h"

namespace petrun::game::leaderboard_json {

namespace {

using nlohmann::json;

// Gives field failures one form, such as: member "rank": expected an integer. The panel writes
// this text to its log.
[[noreturn]] void refuse(std::string_view member, std::string_view problem) {
  throw std::invalid_argument("member \"" + std::string(member) + "\": " + std::string(problem));
}

json parse(std::string_view text) {
  json parsed = common::parseJson(text);
  // A failed parse comes back as a discarded value, which is turned into an exception here.
  if (parsed.is_discarded()) throw std::invalid_argument("not valid JSON, or nested too deep");
  return parsed;
}

/// A present, non-null member of `object`; null when absent or null.
const json* member(const json& object, const char* key) {
  // The returned pointer leads into `object`, so it must not outlive the parsed document.
  const auto found = object.find(key);
  return found == object.end() || found->is_null() ? nullptr : &*found;
}

void readInt(const json& object, const char* key, int32_t& out) {
  const json* value = member(object, key);
  if (!value) return;
  // A number written as 5.0 is stored as floating point by the parser and is refused here,
  // although its value is whole.
  if (!value->is_number_integer()) refuse(key, "expected an integer");
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
  // The parser stores non-negative integers as unsigned, so these are compared as uint64_t:
  // 3000000000 exceeds 2147483647 and is refused, and a value beyond int64_t cannot turn negative
  // before the test. The conditional binds looser than `||`, so both signed comparisons belong to
  // its second branch.
  if (value->is_number_unsigned() ? value->get<uint64_t>() > static_cast<uint64_t>(kMax)
                                  : value->get<int64_t>() < kMin || value->get<int64_t>() > kMax) {
    refuse(key, "out of range");
  }
  out = static_cast<int32_t>(value->get<int64_t>());
}

void readFloat(const json& object, const char* key, float& out) {
  const json* value = member(object, key);
  if (!value) return;
  if (!value->is_number()) refuse(key, "expected a number");
  const double number = value->get<double>();
  // Tested as a double before narrowing: 1e39 is finite as a double but lies beyond the largest
  // float, about 3.4e38.
  if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) refuse(key, "out of range");
  out = static_cast<float>(number);
}

void readText(const json& object, const char* key, std::optional<std::string>& out) {
  const json* value = member(object, key);
  if (!value) return;
  if (!value->is_string()) refuse(key, "expected a text");
  out = value->get<std::string>();
}

// Serves both row types, since LeaderboardUserEntry inherits the shared fields; `list` only names
// the place in the error text.
template <class Row>
Row readRow(const json& object, const char* list) {
  if (!object.is_object()) refuse(list, "expected objects");
  Row row;
  readInt(object, "rank", row.rank);
  readInt(object, "id", row.id);
  readText(object, "name", row.name);
  readFloat(object, "distance", row.distance);
  readInt(object, "coins", row.coins);
  return row;
}

}  // namespace

LeaderboardResponse readResponse(std::string_view text) {
  const json document = parse(text);
  if (!document.is_object()) throw std::invalid_argument("expected a JSON object");
  LeaderboardResponse response;
  const json* users = member(document, "userData");
  if (!users || !users->is_array() || users->empty()) refuse("userData", "expected a list with the caller's row");
  for (const json& user : *users) {
    auto entry = readRow<LeaderboardUserEntry>(user, "userData");
    readText(user, "wallet", entry.wallet);
    response.userData.push_back(std::move(entry));
  }
  // Unlike "userData", this list may be absent or null, and the ranking then stays empty.
  if (const json* rows = member(document, "leaderboardDataList")) {
    if (!rows->is_array()) refuse("leaderboardDataList", "expected a list");
    for (const json& row : *rows) response.leaderboardDataList.push_back(readRow<LeaderboardEntry>(row, "leaderboardDataList"));
  }
  return response;
}

std::vector<LeaderboardEntry> readGuestRows(std::string_view text) {
  const json document = parse(text);
  if (!document.is_array()) throw std::invalid_argument("expected a JSON array of rows");
  std::vector<LeaderboardEntry> rows;
  for (const json& element : document) {
    auto row = readRow<LeaderboardEntry>(element, "rows");
    // An "id" in a guest row is still checked by readRow, then overwritten.
    row.id = 0;
    // Makes the name present, so LeaderBoardItem formats an empty text instead of showing "No
    // Name".
    if (!row.name) row.name = "";
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace petrun::game::leaderboard_json
