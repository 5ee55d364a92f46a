/*
 * Steps whole run worlds frame by frame and then reads the particle pool's sprites to see where
 * they are and what they show. The fixture plays one autoplayed world, and its helpers switch the
 * environment, gather the visible sprites and compare their local positions with the area's half
 * size. The tests that depend on the seed or the screen build their own worlds, because both are
 * fixed at construction. Frames must run between a change and its check, since the particles react
 * while the world is stepped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "RunFixture.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/run/AmbientParticles.h"
#include "game/run/CameraManager.h"
#include "game/run/RunView.h"

namespace petrun::game {
namespace {

AmbientParticles& particlesOf(test::RunWorld& world) {
  return *world.scene().find("CameraManager")->getComponent<AmbientParticles>();
}

class AmbientParticlesTest : public testing::Test {
 protected:
  // Seed 1 fixes the run, and autoplay supplies the presses that keep the hero running through the
  // longer tests.
  test::RunWorld world{1, {.autoplay = true}};
  void SetUp() override { world.frames(2); }
  AmbientParticles& particles() { return particlesOf(world); }
  // The index is stored first because the change call takes no argument; the particles report the
  // new index once frames have run.
  void showEnvironment(int index) {
    world.platforms().platformParallaxIndex = index;
    world.platforms().changePlatformsParallax();
  }
  std::vector<engine::SpriteRenderer*> visible() {
    std::vector<engine::SpriteRenderer*> shown;
    // The pool also holds hidden sprites, so checks on what the player sees have to filter it.
    for (engine::SpriteRenderer* sprite : particles().pool)
      if (sprite->visible()) shown.push_back(sprite);
    return shown;
  }
  void expectInsideArea() {
    const engine::Vec2 half = particles().areaHalfSize();
    for (engine::SpriteRenderer* sprite : visible()) {
      // Local positions are measured from the parent, so the bound does not shift with the
      // distance run.
      const engine::Vec2 at = sprite->transform().localPosition();
      EXPECT_LE(std::abs(at.x), half.x);
      EXPECT_LE(std::abs(at.y), half.y);
    }
  }
};

// Every environment in turn, each for a few seconds of a moving camera: the pool keeps its
// objects, shows only the environment's sprite and keeps every particle around the view.
TEST_F(AmbientParticlesTest, FollowTheEnvironmentWithTheSamePoolAroundTheCamera) {
  const char* sprites[] = {"snow_particle", "desert_particle", "jungle_particle",
                           "city_particle", "factory_particle", "space_particle"};
  const std::size_t poolSize = particles().pool.size();
  const std::size_t objects = world.scene().objectCount();
  const engine::Vec2 cameraStart = CameraManager::instance()->transform().position();
  ASSERT_GT(poolSize, 0u);
  // Index 0 comes last, which also covers going from the last environment back to the first.
  for (int index : {1, 2, 3, 4, 5, 0}) {
    SCOPED_TRACE(sprites[index]);
    showEnvironment(index);
    // Three rounds of 60 frames give three seconds per environment, with the bounds checked after
    // each second rather than just at the end.
    for (int second = 0; second < 3; ++second) {
      world.frames(60);
      expectInsideArea();
    }
    EXPECT_EQ(particles().environment(), index);
    // Without a visible particle the sprite loop below would pass without checking anything.
    ASSERT_FALSE(visible().empty());
    for (engine::SpriteRenderer* sprite : visible()) EXPECT_EQ(sprite->sprite(), sprites[index]);
    EXPECT_EQ(particles().pool.size(), poolSize);
    EXPECT_EQ(world.scene().objectCount(), objects);
  }
  EXPECT_GT(CameraManager::instance()->transform().position().x, cameraStart.x + 10.0f) << "the camera never moved";
}

TEST_F(AmbientParticlesTest, ParticlesLeftOutsideByAZoomComeBackInside) {
  world.frames(30);
  // A smaller orthographic size shrinks the view under particles already placed for the larger
  // one. A single frame has to bring them all back.
  CameraManager::instance()->camera()->setOrthographicSize(2.0f);
  world.frames(1);
  expectInsideArea();
}

TEST_F(AmbientParticlesTest, StandStillWhilePaused) {
  showEnvironment(4);
  world.frames(10);
  world.engine->time().setTimeScale(0.0f);
  std::vector<engine::Vec2> before;
  // Positions are copied by value, because the sprites themselves stay the same objects and would
  // compare equal to themselves later.
  for (engine::SpriteRenderer* sprite : visible()) before.push_back(sprite->transform().localPosition());
  world.frames(30);
  std::vector<engine::Vec2> after;
  for (engine::SpriteRenderer* sprite : visible()) after.push_back(sprite->transform().localPosition());
  // Exact equality is intended: at time scale 0 no drift may be added, and the number of visible
  // particles may not change either.
  EXPECT_EQ(after, before);
  world.engine->time().setTimeScale(1.0f);
  world.frames(2);
  // Shows that the stillness came from the pause; one particle moving after two frames is enough.
  EXPECT_NE(visible().front()->transform().localPosition(), before.front());
}

// Returns the local positions of the whole pool, hidden sprites included, as plain values that
// outlive the world built here.
std::vector<engine::Vec2> driftAfterTwoSeconds(std::uint64_t seed) {
  test::RunWorld world(seed);
  world.frames(120);
  std::vector<engine::Vec2> offsets;
  for (engine::SpriteRenderer* sprite : particlesOf(world).pool) offsets.push_back(sprite->transform().localPosition());
  return offsets;
}

// A 4:3 screen shows more above: the particles spread over that taller view, and the screen's
// shape changes nothing they draw from the run's generator.
// A 4:3 screen shows more above: the particles spread over that taller view, and the screen's
// shape changes nothing they draw from the run's generator.
TEST(AmbientParticlesScreen, SpreadOverANarrowScreensTallerViewDrawingAsOnAnyOther) {
  // Declared outside the block so that it survives the narrow world, which is gone before the wide
  // one is built.
  std::uint64_t narrowDraw = 0;
  {
    test::RunWorld narrow(5, {}, engine::PixelSize{960, 720});
    narrow.frames(120);
    // The next number drawn stands for the generator's state: one draw more or less in the 120
    // frames would change it.
    narrowDraw = narrow.engine->random().next();
    const RunView view = runView(*CameraManager::instance()->camera());
    ASSERT_GT(view.top(), 8.0f);
    // Starts far below the view, so the check on the highest particle fails if none is visible.
    float highest = -100.0f;
    for (engine::SpriteRenderer* sprite : particlesOf(narrow).pool) {
      if (!sprite->visible()) continue;
      // World position this time, because the view's top and bottom are world heights.
      const engine::Vec2 at = sprite->transform().position();
      highest = std::max(highest, at.y);
      EXPECT_LE(at.y, view.top() + 2.0f);
      EXPECT_GE(at.y, view.bottom() - 2.0f);
    }
    EXPECT_GT(highest, 6.0f) << "the top of the view has particles too";
  }
  test::RunWorld wide(5);
  wide.frames(120);
  EXPECT_EQ(wide.engine->random().next(), narrowDraw);
}

TEST(AmbientParticlesSeed, SameSeedSameDriftOtherSeedOtherDrift) {
  const std::vector<engine::Vec2> first = driftAfterTwoSeconds(5);
  EXPECT_EQ(driftAfterTwoSeconds(5), first);
  EXPECT_NE(driftAfterTwoSeconds(6), first);
}

}  // namespace
}  // namespace petrun::game
