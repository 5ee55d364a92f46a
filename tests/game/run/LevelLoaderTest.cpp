/*
 * Checks the level loader on the shipped level files and on small JSON texts built in memory. The
 * shipped files are tested for playability: equal chunk counts, rising difficulty and rollers
 * whose timing works at all run speeds. The in-memory tests start from a valid set of seven texts,
 * then replace or remove one and compare the whole error message. Both routes end in the same
 * result type, which holds either a track or an error.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/services/Resources.h"
#include "game/run/LevelLoader.h"

namespace petrun::game {
namespace {

// A minimal valid track: every environment shares one file text.
std::string chunkList(int chunks) {
  // Builds a JSON array of identical chunks, each with one hole 3 wide at x 50. The comma goes
  // before every chunk but the first, and a count of 0 gives an empty array.
  std::string list = "[";
  for (int i = 0; i < chunks; ++i) list += std::string(i ? "," : "") + R"({"holes":[{"x":50,"width":3}]})";
  return list + "]";
}

// Separate chunk counts for the two platforms let a case make them unequal. The default trigger of
// 40 lies before 100, the middle of the 200 wide platform.
std::string environment(int chunksA, int chunksB, std::string merge = R"({"changeTrigger":40})") {
  return R"({"platforms":[{"chunks":)" + chunkList(chunksA) + R"(},{"chunks":)" + chunkList(chunksB) + R"(}],"merge":)" +
         merge + "}";
}

// The environment names listed here are also the keys under which the loader asks for the other
// six texts.
const std::string kTrack = R"({"speeds":{"initial":12,"upgradeSteps":[2],"upgradeStopsAt":30,"snail":9},
  "platformWidth":200,"platformY":-3.7,"groundTop":1.2,"killFloorDepth":6,
  "environments":["snow","desert","jungle","city","factory","space"],"start":{}})";

struct Files {
  std::map<std::string, std::string, std::less<>> texts;
  LevelLoadResult load() const {
    return LevelLoader::parse([this](std::string_view name) -> std::optional<std::string> {
      const auto it = texts.find(name);
      // An empty optional tells the loader that the file cannot be read, which is different from a
      // text that fails to parse.
      if (it == texts.end()) return std::nullopt;
      return it->second;
    });
  }
};

// Four chunks per platform is the smallest count the loader accepts, so a case that removes one
// crosses the limit.
Files validFiles() {
  Files f;
  f.texts["track"] = kTrack;
  for (const char* name : {"snow", "desert", "jungle", "city", "factory", "space"}) f.texts[name] = environment(4, 4);
  return f;
}

TEST(LevelLoader, ShippedTrackLoadsWithEqualChunkCountsAndTriggersBeforeTheMiddle) {
  const engine::Resources resources(PETRUN_RESOURCE_DIR);
  const LevelLoadResult result = LevelLoader::load(resources);
  ASSERT_TRUE(result.track) << result.error;
  const TrackDef& track = *result.track;
  EXPECT_GE(track.chunksPerPlatform(), 4);
  const char* names[] = {"snow", "desert", "jungle", "city", "factory", "space"};
  for (std::size_t i = 0; i < 6; ++i) {
    const EnvironmentDef& env = track.environments[i];
    EXPECT_EQ(env.name, names[i]);
    EXPECT_GE(env.merge.changeTrigger, 0.0f);
    // The bound is strict: a trigger exactly at the middle is refused, as the error cases below
    // show with 100 on a width of 200.
    EXPECT_LT(env.merge.changeTrigger, track.platformWidth / 2);
    for (const PlatformDef& p : env.platforms) EXPECT_EQ(static_cast<int>(p.chunks.size()), track.chunksPerPlatform());
  }
}

TEST(LevelLoader, ShippedTrackGetsHarderFromSnowToSpace) {
  const engine::Resources resources(PETRUN_RESOURCE_DIR);
  const TrackDef track = *LevelLoader::load(resources).track;
  // Counts holes, obstacles and rollers over an environment's platforms; its merge section is not
  // included.
  auto hazards = [](const EnvironmentDef& env) {
    std::size_t n = 0;
    for (const PlatformDef& p : env.platforms)
      for (const ChunkDef& c : p.chunks) n += c.holes.size() + c.obstacles.size() + c.rollers.size();
    return n;
  };
  auto widestHole = [](const EnvironmentDef& env) {
    float w = 0;
    for (const PlatformDef& p : env.platforms)
      for (const ChunkDef& c : p.chunks)
        for (const HoleDef& h : c.holes) w = std::max(w, h.width);
    return w;
  };
  // Just the first and last environments are compared, so those between may vary in difficulty.
  EXPECT_LT(hazards(track.environments[0]), hazards(track.environments[5]));
  EXPECT_LT(widestHole(track.environments[0]), widestHole(track.environments[5]));
}

// Every shipped rolling obstacle, at every speed of a run: one hidden until launched is launched
// while still out of view (even zoomed out on a wide screen), so it rolls into view rather than
// popping up close; it meets the hero before it reaches its end marker; and it is put away long
// before its platform comes round again (two platforms later), out of sight when it waits there.
TEST(LevelLoader, ShippedRollersMeetTheHeroAndArePutAwayInTimeAndOutOfSight) {
  const engine::Resources resources(PETRUN_RESOURCE_DIR);
  const TrackDef track = *LevelLoader::load(resources).track;
  // The view reaches 5 m (rig offset) + 8 m x 2.2 ahead of the hero when zoomed on a 2.2:1 screen,
  // and 8 m x 2.2 - 5 m behind.
  const float widestViewAhead = 5.0f + 8.0f * 2.2f;
  const float widestViewBehind = 8.0f * 2.2f - 5.0f;
  int rollers = 0;
  for (const EnvironmentDef& env : track.environments) {
    for (const PlatformDef& platform : env.platforms) {
      for (const ChunkDef& chunk : platform.chunks) {
        for (const RollerDef& r : chunk.rollers) {
          ++rollers;
          // Speed gained at launch falls with mass: a mass of 1 gives 4 m/s, a mass of 2 gives 2
          // m/s.
          const float launchSpeed = 200.0f * 0.02f / r.mass;
          // The gap at launch, when the hero is at launchX and the roller still at startX.
          const float ahead = r.startX - r.launchX;
          // A waiting roller stands at its start before launch, so it cannot pop up and needs no
          // minimum distance.
          if (!r.waits) {
            EXPECT_GT(ahead, widestViewAhead) << env.name << " roller at " << r.launchX;
          }
          // Runs from the snail's speed to the top speed, both included, because slow and fast
          // runs strain different limits.
          for (int speed = track.speeds.snail; speed <= track.speeds.top(); ++speed) {
            // The two close the gap at the sum of their speeds. With a gap of 28, a launch speed
            // of 4 and a hero at 10, they meet after 2 s, when the roller has come back 8 m from
            // startX.
            const float meetX = r.startX - launchSpeed * ahead / (static_cast<float>(speed) + launchSpeed);
            EXPECT_GT(meetX, r.endX + 1.0f) << env.name << " roller at " << r.launchX << ", speed " << speed;
            // Seconds the roller needs to cover its whole path from startX to endX.
            const float putAwayAfter = (r.startX - r.endX) / launchSpeed;
            // Half the time until the platform comes round again.
            EXPECT_LT(putAwayAfter, track.platformWidth / static_cast<float>(speed))
                << env.name << " roller at " << r.launchX << ", speed " << speed;
            // How far the hero is beyond startX when the roller returns there. With launchX 50,
            // startX 80, 10 s of rolling and speed 10, the hero is at 150, 70 m past it.
            const float heroPastStart = r.launchX + putAwayAfter * static_cast<float>(speed) - r.startX;
            if (r.waits) {
              EXPECT_GT(heroPastStart, widestViewBehind) << env.name << " roller at " << r.launchX << ", speed " << speed;
            }
          }
        }
      }
    }
  }
  // Guards against level data without rollers, for which the loops would check nothing.
  EXPECT_GT(rollers, 0);
}

TEST(LevelLoader, ValidMinimalFilesLoad) {
  const LevelLoadResult result = validFiles().load();
  ASSERT_TRUE(result.track) << result.error;
  EXPECT_EQ(result.track->environments[3].name, "city");
  EXPECT_EQ(result.track->speeds.initial, 12);
  EXPECT_EQ(result.track->speeds.snail, 9);
  // The list holds a single step of 2, so asking for index 3 shows that an index beyond the list
  // still yields a step.
  EXPECT_EQ(result.track->speeds.upgradeStep(3), 2);
  EXPECT_FLOAT_EQ(result.track->environments[3].platforms[1].chunks[2].holes[0].width, 3.0f);
}

// One broken input: a label that also names the test, the key of the text to replace, the new text
// and the exact message expected.
struct BadCase {
  const char* what;
  const char* file;
  std::string text;
  std::string expectedError;
};

class LevelLoaderErrors : public testing::TestWithParam<BadCase> {};

// All other texts stay valid, so the error can come from the replaced one alone. A failed load
// must leave the track empty as well as fill in the message.
TEST_P(LevelLoaderErrors, NameTheFileAndTheField) {
  Files files = validFiles();
  files.texts[GetParam().file] = GetParam().text;
  const LevelLoadResult result = files.load();
  EXPECT_FALSE(result.track);
  EXPECT_EQ(result.error, GetParam().expectedError);
}

// Several rows sit at or just past a limit: a hole from 198 with width 4 ends at 202 on a 200 wide
// platform, and six coins from 22 end at 27, beyond a floor 5 wide at 20. Some texts lack more
// than one field, so they also fix which problem is reported first: the bad snail speed is named
// before the absent platformWidth.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelLoaderErrors,
    testing::Values(
        BadCase{"not json", "desert", "{", "levels/desert.json: (file): is not valid JSON"},
        BadCase{"missing field", "track", R"({"speeds":{"initial":10,"upgradeSteps":[1],"upgradeStopsAt":20,"snail":10},
                "platformWidth":200})", "levels/track.json: platformY: is missing"},
        BadCase{"no speeds", "track", R"({"platformWidth":200})", "levels/track.json: speeds: is missing"},
        BadCase{"mistyped speed", "track", R"({"speeds":{"initial":10,"upgradeSteps":[1],"upgradeStopsAt":20,"snail":"slow"}})",
                "levels/track.json: speeds.snail: must be a whole number between 1 and 200"},
        BadCase{"mistyped width", "jungle",
                R"({"platforms":[{"chunks":[{"holes":[{"x":5,"width":"3"}]},{},{},{}]},{"chunks":[{},{},{},{}]}],"merge":{"changeTrigger":10}})",
                "levels/jungle.json: platforms[0].chunks[0].holes[0].width: must be a number"},
        BadCase{"too few chunks", "city", environment(3, 3), "levels/city.json: platforms[0].chunks: must hold at least 4 chunks"},
        BadCase{"unequal chunk counts", "space", environment(4, 5),
                "levels/space.json: platforms: every platform of the track must hold the same number of chunks (4)"},
        BadCase{"trigger past the middle", "snow", environment(4, 4, R"({"changeTrigger":100})"),
                "levels/snow.json: merge.changeTrigger: must lie before the middle of the platform"},
        BadCase{"no change trigger", "factory", environment(4, 4, "{}"), "levels/factory.json: merge.changeTrigger: is missing"},
        BadCase{"hole past the end", "snow", environment(4, 4, R"({"changeTrigger":10,"holes":[{"x":198,"width":4}]})"),
                "levels/snow.json: merge.holes[0].width: reaches past the platform's end"},
        BadCase{"overlapping holes", "snow",
                environment(4, 4, R"({"changeTrigger":10,"holes":[{"x":50,"width":4},{"x":52,"width":2}]})"),
                "levels/snow.json: merge.holes: holes overlap or leave less than 1 m of ground between them"},
        BadCase{"unknown bubble", "desert",
                environment(4, 4, R"({"changeTrigger":10,"bubbles":[{"kind":"rocket","x":5,"y":2}]})"),
                "levels/desert.json: merge.bubbles[0].kind: must be \"magnet\", \"snail\" or \"shield\""},
        BadCase{"roller launched behind its start", "city",
                environment(4, 4, R"({"changeTrigger":10,"rollers":[{"launchX":50,"startX":40,"endX":20}]})"),
                "levels/city.json: merge.rollers[0].startX: must lie ahead of launchX"},
        BadCase{"coins on a floor that is not there", "desert",
                environment(4, 4, R"({"changeTrigger":10,"floors":[{"x":20,"width":5,"y":2}],"coins":[{"shape":"row","x":22,"y":3,"count":6,"spacing":1,"onFloor":true}]})"),
                "levels/desert.json: merge.coins[0].onFloor: no raised floor lies under the whole group"},
        BadCase{"roller too big", "jungle",
                environment(4, 4, R"({"changeTrigger":10,"rollers":[{"launchX":50,"startX":53,"endX":51,"size":4}]})"),
                "levels/jungle.json: merge.rollers[0].size: must be between 0.3 and 3"},
        BadCase{"roller waits with a word", "space",
                environment(4, 4, R"({"changeTrigger":10,"rollers":[{"launchX":50,"startX":53,"endX":51,"waits":"yes"}]})"),
                "levels/space.json: merge.rollers[0].waits: must be true or false"}),
    [](const testing::TestParamInfo<BadCase>& param) {
      std::string name = param.param.what;
      // Test names may hold just letters, digits and underscores, so "not json" becomes
      // "not_json". The cast matters because isalnum is undefined for negative char values.
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST(LevelLoader, MissingEnvironmentFileIsNamed) {
  Files files = validFiles();
  // The key is removed rather than emptied, so the lookup fails and the loader reports a read
  // error instead of invalid JSON.
  files.texts.erase("jungle");
  EXPECT_EQ(files.load().error, "levels/jungle.json: cannot be read");
}

}  // namespace
}  // namespace petrun::game
