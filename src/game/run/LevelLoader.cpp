/*
 * Turns the track file and the six environment files it names into one checked TrackDef, or into a
 * single error text. Field pairs each JSON value with its path, and ChunkReader uses it to check a
 * layout's items against the platform width. A broken rule throws FieldError, which unwinds to
 * parse(), where a file name is put in front, so only the first problem is reported. The track
 * file comes first, because its platform width bounds the x positions in the layouts.
 */
#include "game/run/LevelLoader.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/services/Resources.h"
#include "protocol/RunSpeeds.h"

namespace petrun::game {
namespace {

using nlohmann::json;

constexpr int kMinChunks = 4;

/// A problem in one field; `what()` is the field's path.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// Reads one JSON value and knows its path, so every error can name the field.
class Field {
 public:
  // Keeps only a reference to the value, so the parsed document must outlive every Field made from
  // it.
  Field(const json& value, std::string path) : value_(value), path_(std::move(path)) {}

  [[noreturn]] void fail(std::string_view problem) const {
    throw FieldError(path_ + ": " + std::string(problem));
  }
  // An explicit null counts as missing, as in has(). The path grows with each step down, so the
  // width of the first hole in a merge layout is reported as merge.holes[0].width.
  Field member(std::string_view key) const {
    if (!value_.is_object()) fail("must be an object");
    const auto it = value_.find(key);
    const std::string path = path_.empty() ? std::string(key) : path_ + "." + std::string(key);
    if (it == value_.end() || it->is_null()) throw FieldError(path + ": is missing");
    return Field(*it, path);
  }
  bool has(std::string_view key) const {
    if (!value_.is_object()) fail("must be an object");
    const auto it = value_.find(key);
    return it != value_.end() && !it->is_null();
  }
  float number() const {
    if (!value_.is_number()) fail("must be a number");
    return value_.get<float>();
  }
  float number(float min, float max) const {
    const float n = number();
    if (n < min || n > max) fail("must be between " + format(min) + " and " + format(max));
    return n;
  }
  // A number written as 3.0 is refused, since the parser stores it as floating point. The range is
  // checked on the wide type, so a value too large for int is refused instead of being cut down by
  // the cast.
  int integer(int min, int max) const {
    if (!value_.is_number_integer()) fail("must be a whole number");
    const auto n = value_.get<long long>();
    if (n < min || n > max) fail("must be between " + std::to_string(min) + " and " + std::to_string(max));
    return static_cast<int>(n);
  }
  bool boolean() const {
    if (!value_.is_boolean()) fail("must be true or false");
    return value_.get<bool>();
  }
  std::string text() const {
    if (!value_.is_string()) fail("must be a text");
    return value_.get<std::string>();
  }
  /// The elements of an array (an absent optional array is empty).
  std::vector<Field> elements() const {
    if (!value_.is_array()) fail("must be an array");
    std::vector<Field> out;
    for (std::size_t i = 0; i < value_.size(); ++i) out.emplace_back(value_[i], path_ + "[" + std::to_string(i) + "]");
    return out;
  }
  std::vector<Field> optionalArray(std::string_view key) const {
    return has(key) ? member(key).elements() : std::vector<Field>{};
  }
  bool optionalBool(std::string_view key, bool fallback) const { return has(key) ? member(key).boolean() : fallback; }
  const std::string& path() const { return path_; }

 private:
  // std::to_string gives six decimals, so the trailing zeros go first and then a bare point:
  // 0.500000 becomes 0.5, and 20.000000 becomes 20.
  static std::string format(float n) {
    std::string s = std::to_string(n);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }
  const json& value_;
  std::string path_;
};

/// Reads chunk layouts on platforms of one width.
class ChunkReader {
 public:
  explicit ChunkReader(float platformWidth) : width_(platformWidth) {}

  // Absent arrays leave their lists empty, so an empty object is a valid chunk. The floors must be
  // read before the coins, whose onFloor check searches chunk.floors.
  ChunkDef read(const Field& f) const {
    ChunkDef chunk;
    for (const Field& h : f.optionalArray("holes")) chunk.holes.push_back(hole(h));
    checkHolesApart(f, chunk.holes);
    for (const Field& e : f.optionalArray("floors")) chunk.floors.push_back(floor(e));
    for (const Field& e : f.optionalArray("obstacles")) chunk.obstacles.push_back(obstacle(e));
    for (const Field& e : f.optionalArray("rollers")) chunk.rollers.push_back(roller(e));
    for (const Field& e : f.optionalArray("coins")) chunk.coins.push_back(coins(e, chunk.floors));
    for (const Field& e : f.optionalArray("bubbles")) chunk.bubbles.push_back(bubble(e));
    for (const Field& e : f.optionalArray("speedTriggers")) chunk.speedTriggers.push_back(e.number(0.0f, width_));
    // Since the accepted range starts at 0, the default of -1 is left to mean that no trigger was
    // given; readEnvironment relies on this.
    if (f.has("changeTrigger")) chunk.changeTrigger = f.member("changeTrigger").number(0.0f, width_);
    return chunk;
  }

 private:
  float x(const Field& f, std::string_view key) const { return f.member(key).number(0.0f, width_); }

  HoleDef hole(const Field& f) const {
    HoleDef h{x(f, "x"), f.member("width").number(0.5f, 20.0f)};
    if (h.x + h.width > width_) f.member("width").fail("reaches past the platform's end");
    return h;
  }
  // Takes the holes by value so that sorting them by left edge leaves the layout's own order
  // alone. After sorting, comparing neighbours is enough: a hole at 10 that is 3 wide ends at 13,
  // so the next may start at 14 at the earliest.
  static void checkHolesApart(const Field& f, std::vector<HoleDef> holes) {
    std::sort(holes.begin(), holes.end(), [](const HoleDef& a, const HoleDef& b) { return a.x < b.x; });
    for (std::size_t i = 1; i < holes.size(); ++i) {
      if (holes[i].x < holes[i - 1].x + holes[i - 1].width + 1.0f) {
        f.member("holes").fail("holes overlap or leave less than 1 m of ground between them");
      }
    }
  }
  FloorDef floor(const Field& f) const {
    FloorDef d{x(f, "x"), f.member("width").number(1.0f, 60.0f), f.member("y").number(0.5f, 6.0f),
               f.optionalBool("randomVisible", true)};
    if (d.x + d.width > width_) f.member("width").fail("reaches past the platform's end");
    return d;
  }
  ObstacleDef obstacle(const Field& f) const {
    return {x(f, "x"), f.member("look").integer(0, 1), f.member("width").number(0.4f, 4.0f),
            f.member("height").number(0.4f, 3.0f), f.optionalBool("randomVisible", true)};
  }
  // A roller waits ahead of the launch point and rolls back to an end behind its start, so startX
  // must be the largest of the three; equal values are refused. endX may lie on either side of
  // launchX. Without mass or size the defaults in RollerDef stay.
  RollerDef roller(const Field& f) const {
    RollerDef r{x(f, "launchX"), x(f, "startX"), x(f, "endX")};
    if (f.has("mass")) r.mass = f.member("mass").number(0.1f, 100.0f);
    if (f.has("size")) r.size = f.member("size").number(0.3f, 3.0f);
    r.waits = f.optionalBool("waits", false);
    if (r.startX <= r.launchX) f.member("startX").fail("must lie ahead of launchX");
    if (r.endX >= r.startX) f.member("endX").fail("must lie behind startX");
    return r;
  }
  CoinGroupDef coins(const Field& f, const std::vector<FloorDef>& floors) const {
    CoinGroupDef c;
    const std::string shape = f.member("shape").text();
    if (shape == "row") {
      c.shape = CoinGroupDef::Shape::Row;
    } else if (shape == "arc") {
      c.shape = CoinGroupDef::Shape::Arc;
      c.height = f.member("height").number(0.0f, 8.0f);
    } else {
      f.member("shape").fail("must be \"row\" or \"arc\"");
    }
    c.x = x(f, "x");
    c.y = f.member("y").number(0.0f, 10.0f);
    c.count = f.member("count").integer(1, 40);
    c.spacing = f.member("spacing").number(0.3f, 10.0f);
    c.randomVisible = f.optionalBool("randomVisible", true);
    // Five coins from x 10 at a spacing of 2 end at 10 + 2 * 4 = 18; a single coin ends where it
    // starts.
    const float lastX = c.x + c.spacing * static_cast<float>(c.count - 1);
    if (lastX > width_) f.member("count").fail("coins reach past the platform's end");
    c.onFloor = f.optionalBool("onFloor", false);
    if (c.onFloor && !floorUnder(c, lastX, floors)) f.member("onFloor").fail("no raised floor lies under the whole group");
    return c;
  }
  // One floor has to span the first to the last coin by itself, edges included, and its top must
  // lie strictly below the coins. Two floors that share the span do not count.
  static bool floorUnder(const CoinGroupDef& c, float lastX, const std::vector<FloorDef>& floors) {
    return std::any_of(floors.begin(), floors.end(), [&](const FloorDef& floor) {
      return floor.x <= c.x && lastX <= floor.x + floor.width && floor.y < c.y;
    });
  }
  BubbleDef bubble(const Field& f) const {
    BubbleDef b{f.member("kind").text(), x(f, "x"), f.member("y").number(0.0f, 10.0f)};
    if (b.kind != "magnet" && b.kind != "snail" && b.kind != "shield") {
      f.member("kind").fail("must be \"magnet\", \"snail\" or \"shield\"");
    }
    return b;
  }

  float width_;
};

// With exceptions switched off the parser returns a discarded value for bad text, which becomes a
// FieldError here; (file) stands where a field's path would.
json parseOrFail(const std::string& text) {
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) throw FieldError("(file): is not valid JSON");
  return doc;
}

EnvironmentDef readEnvironment(const Field& root, const ChunkReader& chunks, float platformWidth) {
  EnvironmentDef env;
  const auto platforms = root.member("platforms").elements();
  if (platforms.size() != 2) root.member("platforms").fail("must hold exactly 2 platforms");
  for (std::size_t i = 0; i < 2; ++i) {
    const auto list = platforms[i].member("chunks").elements();
    if (list.size() < kMinChunks) platforms[i].member("chunks").fail("must hold at least 4 chunks");
    for (const Field& c : list) {
      ChunkDef chunk = chunks.read(c);
      if (chunk.changeTrigger >= 0.0f) c.member("changeTrigger").fail("belongs on the merge platform only");
      env.platforms[i].chunks.push_back(std::move(chunk));
    }
  }
  const Field merge = root.member("merge");
  env.merge = chunks.read(merge);
  // A negative value here means the field was absent or null, so this call is made only for the
  // missing-field error it throws.
  if (env.merge.changeTrigger < 0.0f) merge.member("changeTrigger");
  // The middle itself is refused: on a platform 200 m wide the trigger must lie below 100.
  if (env.merge.changeTrigger >= platformWidth / 2.0f) {
    merge.member("changeTrigger").fail("must lie before the middle of the platform");
  }
  return env;
}

}  // namespace

LevelLoadResult LevelLoader::load(const engine::Resources& resources) {
  return parse([&resources](std::string_view name) { return resources.loadText("levels/" + std::string(name)); });
}

LevelLoadResult LevelLoader::parse(const ReadFile& readFile) {
  // Names the file for the error texts, and moves on to each environment's file in the loop below.
  std::string file = "levels/track.json";
  try {
    const auto trackText = readFile("track");
    if (!trackText) return {std::nullopt, file + ": cannot be read"};
    const json trackDoc = parseOrFail(*trackText);
    const Field track(trackDoc, "");
    TrackDef def;
    protocol::RunSpeedsRead speeds = protocol::readRunSpeeds(trackDoc);
    // The speeds reader reports by return value, so its error is rethrown as a FieldError to gain
    // the file name in the handler below.
    if (!speeds.speeds) throw FieldError(speeds.error);
    def.speeds = std::move(*speeds.speeds);
    def.platformWidth = track.member("platformWidth").number(20.0f, 1000.0f);
    def.platformY = track.member("platformY").number(-50.0f, 50.0f);
    def.groundTop = track.member("groundTop").number(0.0f, 10.0f);
    def.killFloorDepth = track.member("killFloorDepth").number(2.0f, 50.0f);
    const ChunkReader chunks(def.platformWidth);
    def.start = chunks.read(track.member("start"));
    const auto names = track.member("environments").elements();
    if (names.size() != def.environments.size()) track.member("environments").fail("must name exactly 6 environments");

    std::size_t chunkCount = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string name = names[i].text();
      file = "levels/" + name + ".json";
      const auto text = readFile(name);
      if (!text) return {std::nullopt, file + ": cannot be read"};
      const json doc = parseOrFail(*text);
      EnvironmentDef env = readEnvironment(Field(doc, ""), chunks, def.platformWidth);
      env.name = name;
      for (const PlatformDef& platform : env.platforms) {
        // Zero means no count has been taken yet; no platform can have it, since readEnvironment
        // demands at least four chunks. The first platform sets the count: if it holds 5 chunks, a
        // later one with 6 is refused.
        if (chunkCount == 0) chunkCount = platform.chunks.size();
        if (platform.chunks.size() != chunkCount) {
          throw FieldError("platforms: every platform of the track must hold the same number of chunks (" +
                           std::to_string(chunkCount) + ")");
        }
      }
      def.environments[i] = std::move(env);
    }
    return {std::move(def), {}};
  } catch (const FieldError& e) {
    return {std::nullopt, file + ": " + e.what()};
  } catch (const nlohmann::json::exception& e) {
    return {std::nullopt, file + ": " + e.what()};
  }
}

}  // namespace petrun::game
