/*
 * Converts the player's profile, tokens and service replies between structs and JSON text. Writing
 * builds an ordered JSON tree through the toJson overloads and dumps it. Reading parses the text
 * into an object, then fetches each member through a typed reader that returns a fallback for a
 * missing or null member and throws PlayerJsonError for an unusable one. A Tolerance passed down
 * the nested readers decides whether that error ends the read or is listed while the member keeps
 * its default.
 */
#include "protocol/PlayerJson.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/JsonText.h"

namespace petrun::protocol::player_json {

namespace {
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// ---- writing -----------------------------------------------------------------------------------

OrderedJson number(float value) {
  // Going through the text keeps float noise out: 0.1f is written as 0.1, where a direct cast to
  // double would print 0.10000000149011612.
  const std::string text = formatFloat(value);
  const double parsed = std::stod(text);  // a double of the float's shortest text prints as that text
  // Whole values print without a fraction while they fit a 64-bit integer exactly.
  constexpr double kExactIntegers = 9007199254740992.0;  // 2^53
  // As an integer 12 prints as "12", as a double it would print as "12.0". The bound also keeps
  // the cast within int64_t.
  if (text.find('.') == std::string::npos && std::fabs(parsed) < kExactIntegers) return static_cast<int64_t>(parsed);
  return parsed;
}

template <typename T>
OrderedJson nullable(const std::optional<T>& value) {
  // An absent value is written as null instead of being left out, and member() reads null as
  // missing, so it comes back absent.
  return value ? OrderedJson(*value) : OrderedJson(nullptr);
}

OrderedJson toJson(const Inventory& inventory) {
  OrderedJson out = OrderedJson::object();
  out["magnet"] = inventory.magnet;
  out["snail"] = inventory.snail;
  out["shield"] = inventory.shield;
  return out;
}

// The ordered object keeps insertion order, so the order of these statements is the member order
// in the text.
OrderedJson toJson(const PlayerData& data) {
  OrderedJson out = OrderedJson::object();
  out["id"] = nullable(data.id);
  out["email"] = nullable(data.email);
  out["isinitialized"] = data.isinitialized;
  out["inventory"] = data.inventory ? toJson(*data.inventory) : OrderedJson(nullptr);
  out["coins"] = nullable(data.coins);
  out["high_score"] = nullable(data.high_score);
  out["name"] = nullable(data.name);
  out["distance"] = number(data.distance);
  out["lives"] = data.lives;
  out["lastlivestime"] = data.lastlivestime;
  out["nextlifetime"] = data.nextlifetime;
  out["currentTime"] = data.currentTime;
  return out;
}

OrderedJson toJson(const AuthData& auth) {
  OrderedJson out = OrderedJson::object();
  out["access_token"] = nullable(auth.access_token);
  out["refresh_token"] = nullable(auth.refresh_token);
  return out;
}

OrderedJson toJson(const std::optional<PlayerAttributes::Counts>& counts) {
  // Absent counts become null and an empty map becomes {}; countsFrom keeps the two apart when
  // reading.
  if (!counts) return nullptr;
  OrderedJson out = OrderedJson::object();
  // The map's keys are unique and sorted: appending skips the ordered object's search for the key,
  // which would make writing a large map quadratic.
  auto& members = out.get_ref<OrderedJson::object_t&>();
  members.reserve(counts->size());
  for (const auto& [key, value] : *counts) members.emplace_back(key, value);
  return out;
}

// ---- reading -----------------------------------------------------------------------------------

[[noreturn]] void fail(std::string_view member, std::string_view problem) {
  throw PlayerJsonError("member \"" + std::string(member) + "\": " + std::string(problem));
}

/// The member's value, or null when it is missing or null: nulls leave the default in place.
const Json* member(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) return nullptr;
  return &*found;
}

std::optional<std::string> readText(const Json& object, const char* key, std::optional<std::string> fallback) {
  const Json* value = member(object, key);
  if (!value) return fallback;
  if (value->is_string()) return value->get<std::string>();
  // A number is taken as its JSON text, so coins given as 125 or 12.5 read as "125" or "12.5".
  if (value->is_number()) return value->dump();
  fail(key, "expected text");
}

// Accepts a number or a string that is a number from end to end: "12.5" passes, "12px" and ""
// fail.
double numericValue(const Json& value, const char* key) {
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) {
    const auto text = value.get<std::string>();
    double parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // from_chars also reads "nan" and "inf", which are no numbers of a JSON document.
    if (error == std::errc() && end == text.data() + text.size() && std::isfinite(parsed)) return parsed;
  }
  fail(key, "expected a number");
}

template <typename Int>
Int readInteger(const Json& object, const char* key, Int fallback) {
  const Json* value = member(object, key);
  if (!value) return fallback;
  // Must come before the is_number_integer test, which is true for unsigned values too: one above
  // the int64_t range would turn negative there. For an int32_t member 3000000000 exceeds
  // 2147483647 and fails here.
  if (value->is_number_unsigned()) {
    if (value->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<Int>::max())) fail(key, "number out of range");
    return static_cast<Int>(value->get<uint64_t>());
  }
  if (value->is_number_integer()) {
    const int64_t number = value->get<int64_t>();
    if (number < std::numeric_limits<Int>::min() || number > std::numeric_limits<Int>::max()) {
      fail(key, "number out of range");
    }
    return static_cast<Int>(number);
  }
  // What remains is a fraction-typed number, a numeric string or a wrong type: 3.0 and "3" both
  // give 3, while 3.5 is refused.
  const double number = numericValue(*value, key);
  if (number != std::trunc(number) || number < double(std::numeric_limits<Int>::min()) ||
      number > double(std::numeric_limits<Int>::max())) {
    fail(key, "expected a whole number");
  }
  return static_cast<Int>(number);
}

float readFloat(const Json& object, const char* key, float fallback) {
  const Json* value = member(object, key);
  if (!value) return fallback;
  const double number = numericValue(*value, key);
  // Tested before the cast, since converting a double beyond float's range is undefined.
  if (std::fabs(number) > std::numeric_limits<float>::max()) fail(key, "number out of range");
  return static_cast<float>(number);
}

bool readBool(const Json& object, const char* key, bool fallback) {
  const Json* value = member(object, key);
  if (!value) return fallback;
  if (!value->is_boolean()) fail(key, "expected true or false");
  return value->get<bool>();
}

const Json* readObject(const Json& object, const char* key) {
  // Null means missing, which callers turn into an absent member; a value of another type is an
  // error, not an absence.
  const Json* value = member(object, key);
  if (value && !value->is_object()) fail(key, "expected an object");
  return value;
}

/// What happens to a member that cannot be read: it throws, or, when `defaulted` is set, it keeps
/// its default and its problem is listed there, prefixed with `within` (the enclosing member).
struct Tolerance {
  std::vector<std::string>* defaulted = nullptr;
  std::string within;

  // Prefixes accumulate with depth: inside("inventory") on "PlayerData." gives
  // "PlayerData.inventory.", and the list of problems is shared by all levels.
  Tolerance inside(const char* key) const { return {defaulted, within + key + "."}; }

  /// `target` = read(), or it keeps its value when read() throws and problems are tolerated.
  template <typename T, typename Read>
  void assign(T& target, Read read) const {
    if (!defaulted) {
      target = read();
      return;
    }
    // read() throws before the assignment takes place, so `target` still holds its earlier value.
    // Only PlayerJsonError is tolerated; other exceptions pass through.
    try {
      target = read();
    } catch (const PlayerJsonError& error) {
      defaulted->push_back(within + error.what());
    }
  }
};

// Each count has its own assign, so when problems are tolerated one bad count stays 0 and the
// other two are still read.
Inventory inventoryFrom(const Json& object, const Tolerance& tolerance) {
  Inventory inventory;
  tolerance.assign(inventory.magnet, [&] { return readInteger(object, "magnet", inventory.magnet); });
  tolerance.assign(inventory.snail, [&] { return readInteger(object, "snail", inventory.snail); });
  tolerance.assign(inventory.shield, [&] { return readInteger(object, "shield", inventory.shield); });
  return inventory;
}

// The default Tolerance has no list, so the first bad member throws.
PlayerData playerDataFrom(const Json& object, const Tolerance& tolerance = {}) {
  PlayerData data;
  const Tolerance& t = tolerance;
  t.assign(data.id, [&] { return readText(object, "id", data.id); });
  t.assign(data.email, [&] { return readText(object, "email", data.email); });
  t.assign(data.isinitialized, [&] { return readBool(object, "isinitialized", data.isinitialized); });
  // Two levels of tolerance meet here: an inventory that is no object leaves the whole member
  // absent, while a bad count inside it is handled by the inner Tolerance and the rest of the
  // inventory survives.
  t.assign(data.inventory, [&]() -> std::optional<Inventory> {
    const Json* inventory = readObject(object, "inventory");
    return inventory ? std::optional(inventoryFrom(*inventory, t.inside("inventory"))) : std::nullopt;
  });
  t.assign(data.coins, [&] { return readText(object, "coins", data.coins); });
  t.assign(data.high_score, [&] { return readText(object, "high_score", data.high_score); });
  t.assign(data.name, [&] { return readText(object, "name", data.name); });
  t.assign(data.distance, [&] { return readFloat(object, "distance", data.distance); });
  t.assign(data.lives, [&] { return readInteger(object, "lives", data.lives); });
  t.assign(data.lastlivestime, [&] { return readInteger(object, "lastlivestime", data.lastlivestime); });
  t.assign(data.nextlifetime, [&] { return readInteger(object, "nextlifetime", data.nextlifetime); });
  t.assign(data.currentTime, [&] { return readInteger(object, "currentTime", data.currentTime); });
  return data;
}

std::optional<PlayerAttributes::Counts> countsFrom(const Json& object, const char* key, const Tolerance& tolerance) {
  const Json* counts = readObject(object, key);
  if (!counts) return std::nullopt;
  PlayerAttributes::Counts out;
  const Tolerance inner = tolerance.inside(key);
  for (const auto& item : counts->items()) {
    // Entries beyond the limit are dropped without an error or a listed problem. Skipped nulls do
    // not count towards it.
    if (out.size() == kMaxCountEntries) break;
    const std::string& name = item.key();
    // out[name] creates the entry with 0 before the value is read, so a tolerated bad value stays
    // in the map as 0, while a null leaves no entry.
    if (!item.value().is_null()) inner.assign(out[name], [&] { return readInteger(*counts, name.c_str(), 0); });
  }
  return out;
}

PlayerAttributes attributesFrom(const Json& object, const Tolerance& t) {
  PlayerAttributes attributes;
  t.assign(attributes.PowerUps, [&] { return countsFrom(object, "PowerUps", t); });
  t.assign(attributes.Resources, [&] { return countsFrom(object, "Resources", t); });
  t.assign(attributes.selectedPlayer, [&] { return readInteger(object, "selectedPlayer", attributes.selectedPlayer); });
  t.assign(attributes.AuthToken, [&] { return readText(object, "AuthToken", attributes.AuthToken); });
  t.assign(attributes.email, [&] { return readText(object, "email", attributes.email); });
  t.assign(attributes.PlayerData, [&]() -> std::optional<PlayerData> {
    const Json* data = readObject(object, "PlayerData");
    return data ? std::optional(playerDataFrom(*data, t.inside("PlayerData"))) : std::nullopt;
  });
  // The tokens fall back one by one: a bad access_token does not cost the refresh_token when
  // problems are tolerated.
  t.assign(attributes.authData, [&]() -> std::optional<AuthData> {
    const Json* auth = readObject(object, "data");
    if (!auth) return std::nullopt;
    AuthData tokens;
    const Tolerance inner = t.inside("data");
    inner.assign(tokens.access_token, [&] { return readText(*auth, "access_token", std::nullopt); });
    inner.assign(tokens.refresh_token, [&] { return readText(*auth, "refresh_token", std::nullopt); });
    return tokens;
  });
  return attributes;
}

// Both failures throw whatever the Tolerance, since without an object there are no members to
// default.
Json parseObject(std::string_view text) {
  Json parsed = common::parseJson(text);
  if (parsed.is_discarded()) throw PlayerJsonError("not valid JSON, or nested too deep");
  if (!parsed.is_object()) throw PlayerJsonError("expected a JSON object");
  return parsed;
}
}  // namespace

// Fixed format keeps exponents out of the text: 1e20f becomes "100000000000000000000". NaN and
// infinity, which JSON cannot express, become "0", and so does negative zero.
std::string formatFloat(float value) {
  if (!std::isfinite(value)) return "0";
  // Enough for any float in fixed form: the largest has 39 digits, and the smallest takes 47
  // characters, "0." with 44 zeros and one digit.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  std::string text(buffer, result.ptr);
  return text == "-0" ? "0" : text;
}

// The whole text must be a finite number: "12.5" gives 12.5, while "12abc", "nan", an empty text
// or an out-of-range value gives 0.
float parseFloatOrZero(std::string_view text) {
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return 0;
  return value;
}

// Text members must be valid UTF-8, or dump() throws nlohmann's type_error instead of a
// PlayerJsonError.
std::string write(const Inventory& inventory) { return toJson(inventory).dump(); }
std::string write(const PlayerData& data) { return toJson(data).dump(); }

std::string write(const PlayerAttributes& attributes) {
  OrderedJson out = OrderedJson::object();
  out["PowerUps"] = toJson(attributes.PowerUps);
  out["Resources"] = toJson(attributes.Resources);
  out["selectedPlayer"] = attributes.selectedPlayer;
  out["AuthToken"] = nullable(attributes.AuthToken);
  out["email"] = nullable(attributes.email);
  out["PlayerData"] = attributes.PlayerData ? toJson(*attributes.PlayerData) : OrderedJson(nullptr);
  out["data"] = attributes.authData ? toJson(*attributes.authData) : OrderedJson(nullptr);
  return out.dump();
}

// The empty Tolerance makes this the strict form: one bad member fails the whole read.
PlayerAttributes readPlayerAttributes(std::string_view text) { return attributesFrom(parseObject(text), {}); }

// Problems are appended to `defaulted`, which is not cleared first. Text that is not a JSON object
// still throws.
PlayerAttributes readPlayerAttributes(std::string_view text, std::vector<std::string>& defaulted) {
  return attributesFrom(parseObject(text), {&defaulted, ""});
}

PlayerData readPlayerData(std::string_view text) { return playerDataFrom(parseObject(text)); }

// Text that is no JSON object gives nullopt here instead of an error, but an auth_token that is
// neither text nor a number still throws.
std::optional<std::string> readAuthToken(std::string_view text) {
  const Json reply = common::parseJson(text);
  if (!reply.is_object()) return std::nullopt;
  return readText(reply, "auth_token", std::nullopt);
}

ApiResult readApiResult(std::string_view text) {
  ApiResult result;
  // An empty body would fail in parseObject, so it returns the empty result first.
  if (text.empty()) return result;
  const Json object = parseObject(text);
  result.error = readText(object, "error", result.error).value_or("");
  result.success = readText(object, "success", result.success);
  // Tested for presence first, so a missing expiresIn stays absent instead of becoming 0.
  if (member(object, "expiresIn")) result.expiresIn = readInteger<int64_t>(object, "expiresIn", 0);
  return result;
}

}  // namespace petrun::protocol::player_json
