#include <gtest/gtest.h>

#include "RunFixture.h"

namespace petrun::game {
namespace {

struct Replay {
  std::uint64_t seed;
  float heroX;
  float heroY;
  int coins;
  int platforms;
};

// Where a seeded autoplay run stands after 6,000 frames of 1/60 s. The figures were taken from
// the engine before its frame loops, physics sync and animator were made to visit only what
// changes: any difference in order or timing of a hook moves the hero or the coin count. They
// were taken again when the level data put the coin rows of the raised floors on their floors
// (shown only with them), which changes what a run draws from its generator.
TEST(SeededReplay, SixThousandFramesEndWhereTheyAlwaysDid) {
  const Replay expected[] = {
      {1, 1340.25452f, -0.0609361306f, 108, 7},
      {2024, 1336.30652f, -1.88500023f, 97, 7},
  };
  for (const Replay& replay : expected) {
    test::RunWorld world(replay.seed, {.autoplay = true});
    world.frames(6000);
    const engine::Vec2 hero = world.hero().transform().position();
    EXPECT_EQ(hero.x, replay.heroX) << "seed " << replay.seed;
    EXPECT_EQ(hero.y, replay.heroY) << "seed " << replay.seed;
    EXPECT_EQ(world.manager().pointsObs, replay.coins) << "seed " << replay.seed;
    EXPECT_EQ(world.platforms().count, replay.platforms) << "seed " << replay.seed;
  }
}

}  // namespace
}  // namespace petrun::game
