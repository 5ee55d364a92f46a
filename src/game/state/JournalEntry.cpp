/*
 * Turns the player's waiting changes into shown values and into the journal file's text and back.
 * withPending replays entries, in the order given, on its own copy of a profile, so the caller's
 * profile stays as it was. journal_json::write and read are a pair: both switch on the entry's
 * kind, and each field that one writes for a kind the other demands, so the two must change
 * together. One table of names serves both directions.
 */
#include "game/state/JournalEntry.h"

#include <algorithm>
#include <array>
#include <utility>

#include <nlohmann/json.hpp>

#include "protocol/PlayerJson.h"

namespace petrun::game {

namespace {

using Json = nlohmann::ordered_json;

// Searched by kind when writing and by text when reading. A kind without a row here would be
// written with an empty name, which read then refuses along with the whole file.
constexpr std::array<std::pair<ChangeKind, std::string_view>, 5> kKindNames{{
    {ChangeKind::SpendLife, "spendLife"},
    {ChangeKind::UsePowerUp, "usePowerUp"},
    {ChangeKind::BuyItem, "buyItem"},
    {ChangeKind::BuyLives, "buyLives"},
    {ChangeKind::RunResult, "runResult"},
}};

// Points into the inventory passed in, so the result is valid only as long as that object. Null
// for a name other than these three, which callers use to skip the count.
int32_t* powerUpCount(protocol::Inventory& inventory, std::string_view kind) {
  if (kind == "magnet") return &inventory.magnet;
  if (kind == "shield") return &inventory.shield;
  if (kind == "snail") return &inventory.snail;
  return nullptr;
}

// The balance is kept as text, so it is parsed, changed and formatted again; a profile without
// coins counts from 0. With "120.5" and a delta of -50 the new balance is 70.5.
void addCoins(protocol::PlayerData& profile, float delta) {
  const float balance = protocol::player_json::parseFloatOrZero(profile.coins.value_or(""));
  profile.coins = protocol::player_json::formatFloat(balance + delta);
}

/// Reads the member `key` of one entry as T; throws naming the entry and the field.
template <typename T>
T member(const Json& entry, std::size_t index, const char* key) {
  // The place put in the error text, such as entries[2].price for the third entry, since the index
  // starts at 0.
  const std::string where = "entries[" + std::to_string(index) + "]." + key;
  if (!entry.contains(key)) throw JournalFormatError(where + ": missing");
  try {
    return entry.at(key).get<T>();
  } catch (const Json::exception&) {
    // The library's exception is translated because the journal's loader catches only
    // JournalFormatError; another type would pass it by and the damaged file would not be moved
    // aside.
    throw JournalFormatError(where + ": wrong type");
  }
}

}  // namespace

protocol::PlayerData withPending(protocol::PlayerData profile, const std::vector<JournalEntry>& entries) {
  // Changes go to a separate inventory, so that a profile without one can still take a bought
  // power-up.
  protocol::Inventory inventory = profile.inventory.value_or(protocol::Inventory{});
  for (const JournalEntry& entry : entries) {
    switch (entry.kind) {
      case ChangeKind::SpendLife:
        // Clamped at each step and not once at the end, so order counts: from 0 lives, a spent
        // life followed by 3 bought ones gives 3, not 2.
        profile.lives = std::max(0, profile.lives - 1);
        break;
      case ChangeKind::UsePowerUp:
        if (int32_t* count = powerUpCount(inventory, entry.item)) *count = std::max(0, *count - 1);
        break;
      case ChangeKind::BuyItem:
        addCoins(profile, -static_cast<float>(entry.price));
        if (int32_t* count = powerUpCount(inventory, entry.item)) *count += 1;
        break;
      case ChangeKind::BuyLives:
        addCoins(profile, -static_cast<float>(entry.price));
        profile.lives += entry.lives;
        break;
      case ChangeKind::RunResult:
        // A practice run leaves both coins and distance alone.
        if (entry.run.practice) break;
        addCoins(profile, static_cast<float>(entry.run.coins));
        // Distance is a best value, not a sum: with 12.5 stored, a run of 9 miles leaves 12.5.
        profile.distance = std::max(profile.distance, entry.run.miles);
        break;
    }
  }
  // An absent inventory stays absent unless an entry moved a count away from the defaults.
  if (profile.inventory || inventory != protocol::Inventory{}) profile.inventory = inventory;
  return profile;
}

namespace journal_json {

std::string_view kindName(ChangeKind kind) {
  for (const auto& [k, name] : kKindNames) {
    if (k == kind) return name;
  }
  return "";
}

std::string write(const std::vector<JournalEntry>& entries) {
  Json list = Json::array();
  for (const JournalEntry& e : entries) {
    // These four members are written for each kind; the switch adds the ones that belong to this
    // kind.
    Json entry{{"id", e.id}, {"account", e.account}, {"createdMs", e.createdMs}, {"kind", kindName(e.kind)}};
    switch (e.kind) {
      case ChangeKind::SpendLife:
        entry["runId"] = e.runId;
        break;
      case ChangeKind::UsePowerUp:
        entry["runId"] = e.runId;
        entry["item"] = e.item;
        break;
      case ChangeKind::BuyItem:
        entry["item"] = e.item;
        entry["price"] = e.price;
        break;
      case ChangeKind::BuyLives:
        entry["lives"] = e.lives;
        entry["price"] = e.price;
        break;
      case ChangeKind::RunResult:
        entry["runId"] = e.runId;
        entry["run"] = Json{{"coins", e.run.coins},        {"level", e.run.level},
                            {"miles", e.run.miles},        {"magnet", e.run.magnet},
                            {"snail", e.run.snail},        {"shield", e.run.shield},
                            {"duration", e.run.durationSeconds}, {"practice", e.run.practice}};
        break;
    }
    list.push_back(std::move(entry));
  }
  return Json{{"entries", std::move(list)}}.dump();
}

std::vector<JournalEntry> read(std::string_view text) {
  // With exceptions off, broken text gives a discarded value, so it is reported as a
  // JournalFormatError like other damage.
  const Json root = Json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) throw JournalFormatError("not a JSON object");
  if (!root.contains("entries") || !root["entries"].is_array()) throw JournalFormatError("entries: missing or not a list");
  std::vector<JournalEntry> entries;
  std::size_t index = 0;
  // All or nothing: the first bad entry throws, and the entries read before it are dropped too.
  for (const Json& item : root["entries"]) {
    if (!item.is_object()) throw JournalFormatError("entries[" + std::to_string(index) + "]: not an object");
    JournalEntry e;
    e.id = member<std::string>(item, index, "id");
    e.account = member<std::string>(item, index, "account");
    e.createdMs = member<int64_t>(item, index, "createdMs");
    const auto kindName = member<std::string>(item, index, "kind");
    const auto kind = std::find_if(kKindNames.begin(), kKindNames.end(), [&](const auto& k) { return k.second == kindName; });
    if (kind == kKindNames.end()) throw JournalFormatError("entries[" + std::to_string(index) + "].kind: unknown \"" + kindName + "\"");
    e.kind = kind->first;
    // Fields of other kinds are not looked at and keep their defaults, even if the file holds
    // them.
    switch (e.kind) {
      case ChangeKind::SpendLife:
        e.runId = member<std::string>(item, index, "runId");
        break;
      case ChangeKind::UsePowerUp:
        e.runId = member<std::string>(item, index, "runId");
        e.item = member<std::string>(item, index, "item");
        break;
      case ChangeKind::BuyItem:
        e.item = member<std::string>(item, index, "item");
        e.price = member<int32_t>(item, index, "price");
        break;
      case ChangeKind::BuyLives:
        e.lives = member<int32_t>(item, index, "lives");
        e.price = member<int32_t>(item, index, "price");
        break;
      case ChangeKind::RunResult: {
        e.runId = member<std::string>(item, index, "runId");
        const Json run = member<Json>(item, index, "run");
        if (!run.is_object()) throw JournalFormatError("entries[" + std::to_string(index) + "].run: not an object");
        e.run.coins = member<int32_t>(run, index, "coins");
        e.run.level = member<int32_t>(run, index, "level");
        e.run.miles = member<float>(run, index, "miles");
        e.run.magnet = member<int32_t>(run, index, "magnet");
        e.run.snail = member<int32_t>(run, index, "snail");
        e.run.shield = member<int32_t>(run, index, "shield");
        e.run.durationSeconds = member<float>(run, index, "duration");
        e.run.practice = member<bool>(run, index, "practice");
        break;
      }
    }
    entries.push_back(std::move(e));
    ++index;
  }
  return entries;
}

}  // namespace journal_json

}  // namespace petrun::game
