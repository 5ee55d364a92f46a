/*
 * Turns the level data into the two ceilings of a run: its top speed and the coin rate of its
 * densest layout. The track text comes first, because it supplies the speeds, the platform width
 * and the names of the environment texts that are then fetched one by one through the caller's
 * function. The helpers throw LimitError with the path of the field at fault, and the single catch
 * in read puts the name of the current document before it. A caller therefore gets either limits
 * or an error text; exceptions of other types pass through.
 */
#include "protocol/RunLimits.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace petrun::protocol {
namespace {

using nlohmann::json;

/// A problem in one field of the file being read; `what()` names the field.
struct LimitError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// An empty path stands for the top level, so key "start" is reported as "start" and not as
// ".start". A null member counts as missing. The returned reference points into `object`, which
// must outlive it.
const json& member(const json& object, const std::string& key, const std::string& path) {
  const std::string at = path.empty() ? key : path + "." + key;
  if (!object.is_object()) throw LimitError((path.empty() ? "(file)" : path) + ": must be an object");
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) throw LimitError(at + ": is missing");
  return *found;
}

const json& array(const json& value, const std::string& path) {
  if (!value.is_array()) throw LimitError(path + ": must be an array");
  return value;
}

/// Coins a layout shows when every coin group is present.
long long layoutCoins(const json& chunk, const std::string& path) {
  if (!chunk.is_object()) throw LimitError(path + ": must be an object");
  if (!chunk.contains("coins")) return 0;
  const json& groups = array(chunk.at("coins"), path + ".coins");
  long long coins = 0;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const std::string at = path + ".coins[" + std::to_string(i) + "]";
    const json& count = member(groups[i], "count", at);
    // The type test must come first: get would throw the JSON library's own exception on a text,
    // and read catches only LimitError. A count written as 3.0 is refused too.
    if (!count.is_number_integer() || count.get<long long>() < 0) throw LimitError(at + ".count: must be a whole number");
    coins += count.get<long long>();
  }
  return coins;
}

json parsed(const std::optional<std::string>& text) {
  if (!text) throw LimitError("cannot be read");
  // With exceptions turned off, bad text gives a discarded value, which becomes a LimitError that
  // read can report.
  json doc = json::parse(*text, nullptr, false);
  if (doc.is_discarded()) throw LimitError("(file): is not valid JSON");
  return doc;
}

}  // namespace

RunLimitsRead RunLimitsReader::read(const ReadFile& readFile) {
  // Follows the document being read so that the catch can name it, hence its place outside the try
  // block.
  std::string file = "levels/track.json";
  try {
    const json track = parsed(readFile("track"));
    RunSpeedsRead speeds = readRunSpeeds(track);
    if (!speeds.speeds) throw LimitError(speeds.error);
    const json& width = member(track, "platformWidth", "");
    if (!width.is_number() || width.get<double>() <= 0.0) throw LimitError("platformWidth: must be a positive number");
    long long densest = layoutCoins(member(track, "start", ""), "start");
    const json& names = array(member(track, "environments", ""), "environments");
    for (std::size_t e = 0; e < names.size(); ++e) {
      if (!names[e].is_string()) throw LimitError("environments[" + std::to_string(e) + "]: must be a text");
      const std::string name = names[e].get<std::string>();
      file = "levels/" + name + ".json";
      const json environment = parsed(readFile(name));
      const json& platforms = array(member(environment, "platforms", ""), "platforms");
      for (std::size_t p = 0; p < platforms.size(); ++p) {
        const std::string at = "platforms[" + std::to_string(p) + "].chunks";
        const json& chunks = array(member(platforms[p], "chunks", "platforms[" + std::to_string(p) + "]"), at);
        for (std::size_t c = 0; c < chunks.size(); ++c) {
          densest = std::max(densest, layoutCoins(chunks[c], at + "[" + std::to_string(c) + "]"));
        }
      }
      densest = std::max(densest, layoutCoins(member(environment, "merge", ""), "merge"));
    }
    RunLimits limits;
    limits.speeds = std::move(*speeds.speeds);
    // Asked of limits.speeds, since the local speeds have just been moved from.
    limits.topSpeed = limits.speeds.top();
    // Coins per unit of length times units per second: 30 coins on a width of 60 at top speed 22
    // give 30 / 60 * 22 = 11 coins per second.
    limits.densestCoinRate = static_cast<double>(densest) / width.get<double>() * limits.topSpeed;
    return {std::move(limits), {}};
  } catch (const LimitError& e) {
    return {std::nullopt, file + ": " + e.what()};
  }
}

}  // namespace petrun::protocol
