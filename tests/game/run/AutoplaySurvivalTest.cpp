#include <gtest/gtest.h>

#include <sstream>

#include "RunFixture.h"
#include "game/run/Autoplay.h"
#include "game/run/CameraManager.h"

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

// A player who acts on a hazard only 0.40 s after it comes into view, and then times the press
// perfectly, runs 3 km on most seeds: every hazard, rolling ones too, shows itself early enough at
// every speed of the run.
TEST(ReactingPlayer, RunsThreeKilometresOnMostSeeds) {
  constexpr float kDistance = 3000.0f;
  constexpr int kSeeds = 8;
  int passed = 0;
  std::ostringstream deaths;
  for (int seed = 1; seed <= kSeeds; ++seed) {
    test::RunWorld world(static_cast<std::uint64_t>(seed), {.autoplay = true});
    world.frames(2);
    CameraManager::instance()->getComponent<Autoplay>()->reactionSeconds = 0.40f;
    GameplayManager* manager = &world.manager();
    // 3 km at no less than 10 m/s, with room to spare.
    for (int frame = 0; frame < 60 * 400 && manager->gameplayState && world.heroX() < kDistance; ++frame) {
      world.frames(1);
    }
    if (world.heroX() >= kDistance) {
      ++passed;
    } else {
      deaths << " seed " << seed << " at x " << world.heroX() << " speed " << manager->speed << " after "
             << manager->durationTime << " s;";
    }
  }
  EXPECT_GE(passed, kSeeds * 3 / 4) << deaths.str();
}

}  // namespace
}  // namespace petrun::game
