#include <gtest/gtest.h>

#include "RunFixture.h"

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

}  // namespace
}  // namespace petrun::game
