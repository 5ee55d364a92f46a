#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "RunFixture.h"
#include "game/run/Autoplay.h"

namespace petrun::game {
namespace {

constexpr int kPlatforms = 30;

class AutoplaySurvival : public testing::TestWithParam<std::uint64_t> {};

// The built-in player, pressing only through the pointer input, clears every hazard of every
// layout it meets for thirty platforms in a row: all six environments, past speed 20.
TEST_P(AutoplaySurvival, ThirtyPlatformsThroughAllSixEnvironments) {
  test::RunWorld world(GetParam(), {.autoplay = true});
  world.frames(2);
  GameplayManager* manager = &world.manager();
  int topSpeed = 0;
  const int frameLimit = 60 * 600;
  int frame = 0;
  for (; frame < frameLimit && world.platforms().count < kPlatforms; ++frame) {
    world.frames(1);
    ASSERT_EQ(GameplayManager::instance(), manager) << "the run was restarted";
    ASSERT_TRUE(manager->gameplayState) << "died at x " << world.heroX() << " after " << world.platforms().count
                                        << " platforms, speed " << manager->speed;
    topSpeed = std::max(topSpeed, manager->speed);
  }
  EXPECT_GE(world.platforms().count, kPlatforms);
  EXPECT_GE(world.platforms().enviromentCount, 6);
  EXPECT_GT(topSpeed, 20);
  EXPECT_GT(manager->pointsObs, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, AutoplaySurvival, testing::Values(1u, 7u, 2024u));

// While someone else holds the pointer (a click on a button: the pause button, say) the built-in
// player leaves it alone, so the click lands where it was made.
TEST(BuiltInPlayer, LeavesAPointerHeldBySomeoneElseAlone) {
  test::RunWorld world(1, {.autoplay = true});
  world.frames(2);
  engine::Input& input = world.engine->input();
  input.setPointerOverUiQuery([] { return true; });
  const engine::Vec2 button{5.0f, 5.0f};
  input.pressPointer(button);
  GameplayManager* manager = &world.manager();
  // Up to the start platform's hole, which the hero, held up by the button, falls into.
  for (int frame = 0; frame < 60 * 20 && manager->gameplayState; ++frame) {
    world.frames(1);
    ASSERT_EQ(input.pointerPosition(), button) << "frame " << frame;
    ASSERT_TRUE(input.pointer());
  }
  EXPECT_FALSE(manager->gameplayState) << "the hole came by meanwhile";
}

/// How far a seeded run of a reacting player gets, and where it stands when it ends.
struct Outcome {
  float x = 0.0f;
  float y = 0.0f;
  int coins = 0;
  int speed = 0;
  bool operator==(const Outcome&) const = default;
};

/// Plays until the hero dies or passes `distance` metres.
Outcome play(std::uint64_t seed, PlayerModel player, float distance, std::optional<engine::PixelSize> screen = {}) {
  test::RunWorld world(seed, {.autoplay = true, .player = player}, screen);
  world.frames(2);
  GameplayManager* manager = &world.manager();
  // At no less than 10 m/s, with room to spare.
  const int frames = static_cast<int>(distance / 10.0f * 60.0f * 1.5f);
  for (int frame = 0; frame < frames && manager->gameplayState && world.heroX() < distance; ++frame) world.frames(1);
  return {world.heroX(), world.hero().transform().position().y, manager->pointsObs, manager->speed};
}

// A player who acts on a hazard only half a second after it comes into view, and then times the
// press as well as it can, runs 3 km on most seeds: every hazard, rolling ones too, shows itself
// early enough at every speed of the run, top speed included. The figures over more seeds and with
// a spread of reactions: build/bench/run/petrun_bench_player.
TEST(ReactingPlayer, HalfASecondRunsThreeKilometresOnMostSeeds) {
  constexpr float kDistance = 3000.0f;
  constexpr int kSeeds = 5;
  int passed = 0;
  std::ostringstream deaths;
  for (int seed = 1; seed <= kSeeds; ++seed) {
    const Outcome end = play(static_cast<std::uint64_t>(seed), {.reactionSeconds = 0.5f}, kDistance);
    if (end.x >= kDistance) {
      ++passed;
    } else {
      deaths << " seed " << seed << " at x " << end.x << " speed " << end.speed << ";";
    }
  }
  EXPECT_GE(passed, kSeeds - 1) << deaths.str();
}

// A 4:3 screen shows hazards as far ahead as 16:9 does, so the reacting player plays the very same
// run on both; the jitter of its reactions comes from the run's seed, so a seed replays exactly.
TEST(ReactingPlayer, ANarrowScreenPlaysTheSameRunAndASeedReplaysIt) {
  const PlayerModel player{.reactionSeconds = 0.45f, .jitterSeconds = 0.05f};
  const Outcome wide = play(4, player, 1500.0f);
  EXPECT_GT(wide.x, 1000.0f) << "the run reached top speed";
  EXPECT_EQ(play(4, player, 1500.0f, engine::PixelSize{960, 720}), wide);
  EXPECT_EQ(play(4, player, 1500.0f, engine::PixelSize{1280, 720}), wide);
  EXPECT_NE(play(5, player, 1500.0f), wide);
}

}  // namespace
}  // namespace petrun::game
