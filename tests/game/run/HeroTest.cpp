#include <gtest/gtest.h>

#include <cmath>

#include "RunFixture.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/run/CameraManager.h"
#include "game/run/Coin.h"
#include "game/run/Magnet.h"
#include "game/run/MoveableObstacle.h"
#include "game/run/Obstacle.h"
#include "engine/render/SpriteAnimator.h"
#include "game/run/LevelLoader.h"
#include "game/scenes/TrackBuilder.h"

namespace petrun::game {
namespace {

using engine::GameObject;

class HeroTest : public testing::Test {
 protected:
  test::RunWorld world;
  void SetUp() override {
    world.frames(20);
    ASSERT_TRUE(world.hero().singleTapFlag) << "the hero lands at the start";
  }
  Hero& hero() { return world.hero(); }
  float vy() { return hero().rigidbody2D->velocity().y; }
  engine::Collider2D& heroCollider() { return *hero().getComponent<engine::BoxCollider2D>(); }
  /// A zone with a tag, as a platform layout has them.
  engine::BoxCollider2D& zone(const char* tag, GameObject* parent = nullptr) {
    GameObject& object = world.scene().createObject(tag, parent);
    object.setTag(tag);
    auto& box = object.addComponent<engine::BoxCollider2D>();
    box.isTrigger = true;
    return box;
  }
  Obstacle& obstacle() {
    GameObject& object = world.scene().createObject("Obstacle");
    auto& o = object.addComponent<Obstacle>();
    o.randomVisibleFlag = false;
    return o;
  }
  void press() { world.engine->input().pressPointer({640, 540}); }
  void release() { world.engine->input().releasePointer(); }
};

TEST_F(HeroTest, HeldPressJumpsOnceAndBoostsOnTheFifteenthFrame) {
  press();
  world.frames(2);
  EXPECT_GT(vy(), 10.0f) << "jump force on the first held frame";
  EXPECT_FALSE(hero().singleTapFlag);
  float before = 0.0f;
  while (hero().heldFrames < Hero::kBoostFrame - 1) {
    world.frames(1);
    before = vy();
  }
  world.frames(3);
  // Gravity takes about 2 m/s over those frames; the boost adds about 5.7.
  EXPECT_GT(vy(), before + 2.5f);
}

TEST_F(HeroTest, NoSecondJumpWithinHalfASecond) {
  press();
  world.frames(1);
  release();
  world.frames(5);
  // Standing again (as after a quick landing) while the gate is still closed.
  hero().singleTapFlag = true;
  hero().rigidbody2D->setVelocity({hero().rigidbody2D->velocity().x, 0.0f});
  press();
  world.frames(1);
  EXPECT_TRUE(hero().singleTapFlag) << "the press was not handled";
  release();
  world.frames(30);
  hero().singleTapFlag = true;
  press();
  world.frames(1);
  EXPECT_FALSE(hero().singleTapFlag) << "after 0.5 s the gate is open again";
}

TEST_F(HeroTest, PressOverUiNeitherJumpsNorResetsTheHoldCounter) {
  hero().heldFrames = 7;
  world.engine->input().setPointerOverUiQuery([] { return true; });
  press();
  world.frames(3);
  EXPECT_EQ(hero().heldFrames, 7);
  EXPECT_TRUE(hero().singleTapFlag);
  release();
  world.frames(1);
  EXPECT_EQ(hero().heldFrames, 7);
}

// The UI's answer (a raycast through every canvas) is asked for only while a press is held or a
// count is left to reset, not in every frame of a run played without touching the screen.
TEST_F(HeroTest, UiIsAskedOnlyWhileAPressIsHeldOrCounted) {
  int asked = 0;
  world.engine->input().setPointerOverUiQuery([&asked] {
    ++asked;
    return false;
  });
  world.frames(10);
  EXPECT_EQ(asked, 0);
  press();
  world.frames(3);
  EXPECT_EQ(asked, 3);
  release();
  world.frames(1);
  EXPECT_EQ(asked, 4) << "the frame after the release resets the count";
  EXPECT_EQ(hero().heldFrames, 0);
  world.frames(10);
  EXPECT_EQ(asked, 4);
}

TEST_F(HeroTest, ShieldedHitMarksTheObstacleForGood) {
  Obstacle& o = obstacle();
  auto& body = zone("collision", &o.gameObject());
  hero().shield->setActive(true);
  hero().onTriggerEnter(body);
  EXPECT_TRUE(o.iscollided);
  EXPECT_TRUE(world.manager().gameplayState);
  hero().shield->setActive(false);
  hero().onTriggerEnter(body);
  EXPECT_TRUE(world.manager().gameplayState);
}

TEST_F(HeroTest, TopBounceMakesTheBodyHarmless) {
  Obstacle& o = obstacle();
  auto& top = zone("topCollision", &o.gameObject());
  // Just under the standing hero's feet, so the hero is on top of it.
  top.transform().setPosition({world.heroX(), hero().transform().position().y - 1.2f});
  auto& body = zone("collision", &o.gameObject());
  hero().onTriggerEnter(top);
  EXPECT_FLOAT_EQ(vy(), Hero::kBounceSpeed);
  EXPECT_NEAR(o.transform().localScale().y, 0.8f, 1e-5f);
  hero().onTriggerEnter(body);
  EXPECT_TRUE(world.manager().gameplayState);
  world.frames(40);
  EXPECT_NEAR(o.transform().localScale().y, 1.0f, 1e-4f) << "the squash springs back";
}

/// A run over one shipped-size obstacle placed ahead of the hero on the ground.
class ObstacleMeeting : public HeroTest, public testing::WithParamInterface<int> {
 protected:
  /// Builds an always-present obstacle of 1.2 x 1.0 m centred at world x `x`.
  Obstacle& obstacleAt(float x) {
    track = *LevelLoader::load(world.engine->resources()).track;
    ChunkDef chunk;
    chunk.obstacles.push_back({.x = 1.0f, .look = 0, .width = 1.2f, .height = 1.0f, .randomVisible = false});
    GameObject& layout = world.scene().createObject("TestLayout");
    layout.transform().setPosition({x - 1.0f, track.platformY});
    TrackBuilder(world.scene(), track).layout(layout, chunk, "snow", nullptr);
    return *layout.findChild("Obstacle")->getComponent<Obstacle>();
  }
  float surface() const { return track.platformY + track.groundTop; }
  TrackDef track;
};

// Running into an obstacle kills at every speed.
TEST_P(ObstacleMeeting, HeadOnKillsAtEverySpeed) {
  const int speed = GetParam();
  world.manager().speed = speed;
  world.frames(5);
  obstacleAt(world.heroX() + 8.0f);
  // The run scene is loaded again one second after a death: stop at the death.
  GameplayManager* manager = &world.manager();
  for (int i = 0; i < 90 && manager->gameplayState; ++i) world.frames(1);
  EXPECT_FALSE(manager->gameplayState) << "head-on at speed " << speed;
}

// Coming down onto an obstacle bounces, never kills, and leaves the hero in the air state, so a
// press right after adds no standing jump.
TEST_P(ObstacleMeeting, LandingFromAboveBouncesAtEverySpeed) {
  const int speed = GetParam();
  world.manager().speed = speed;
  world.frames(5);
  // Feet 1 m above the obstacle's top, falling from rest: over it after sqrt(2 h / g).
  const float drop = 1.0f;
  hero().transform().setPosition({world.heroX(), surface() + 1.0f + drop + 0.6f + 0.01f});
  hero().rigidbody2D->setVelocity({static_cast<float>(speed), 0.0f});
  const float fall = std::sqrt(2.0f * drop / (9.81f * 4.0f));
  Obstacle& o = obstacleAt(world.heroX() + static_cast<float>(speed) * fall);
  bool bounced = false;
  for (int i = 0; i < 40 && !bounced; ++i) {
    world.frames(1);
    bounced = o.iscollided;
  }
  ASSERT_TRUE(bounced) << "speed " << speed;
  EXPECT_TRUE(world.manager().gameplayState);
  EXPECT_GT(vy(), 15.0f);
  EXPECT_FALSE(hero().singleTapFlag);
  world.frames(40);
  EXPECT_TRUE(world.manager().gameplayState);
}

INSTANTIATE_TEST_SUITE_P(Speeds, ObstacleMeeting, testing::Values(10, 16, 22));

// A jump into the underside of a raised floor is no landing: the hero stays in the air state until
// it is back on the ground.
TEST_F(HeroTest, BumpingTheHeadUnderARaisedFloorIsNoLanding) {
  world.manager().speed = 0;
  world.frames(30);
  const float feet = hero().transform().position().y - 0.6f;
  GameObject& slab = world.scene().createObject("Slab");
  slab.setTag("floor");
  slab.transform().setPosition({world.heroX(), feet + 1.2f + 0.5f + 0.15f});
  slab.addComponent<engine::BoxCollider2D>().size = {6.0f, 0.3f};
  world.frames(2);
  press();
  world.frames(3);
  release();
  bool bumped = false;
  for (int i = 0; i < 60; ++i) {
    world.frames(1);
    const float height = hero().transform().position().y - 0.6f - feet;
    if (vy() <= 0.0f && height > 0.3f) bumped = true;
    if (height > 0.1f) {
      ASSERT_FALSE(hero().singleTapFlag) << "landed in the air at height " << height;
      ASSERT_FALSE(hero().isOnFloor);
    }
  }
  EXPECT_TRUE(bumped);
  EXPECT_TRUE(hero().singleTapFlag) << "back on the ground";
}

TEST_F(HeroTest, ObstacleBodyKillsWithTheDeathPresentation) {
  Obstacle& o = obstacle();
  auto& body = zone("collision", &o.gameObject());
  hero().onTriggerEnter(body);
  EXPECT_FALSE(world.manager().gameplayState);
  EXPECT_TRUE(hero().animator->getBool("isDeath"));
  EXPECT_TRUE(world.engine->scenes().activeScene().find("RunCanvas/Fog")->activeSelf());
}

TEST_F(HeroTest, KillFloorEndsTheRunWithoutTheDeathPresentation) {
  GameObject* killFloor = world.scene().find("Platforms/StartPlatform/KillFloor");
  ASSERT_NE(killFloor, nullptr);
  auto& floorBox = *killFloor->getComponent<engine::BoxCollider2D>();
  const engine::Collision2D contact{*killFloor, heroCollider(), floorBox, {0.0f, 1.0f}, {}, {}};
  hero().onCollisionEnter(contact);
  EXPECT_FALSE(world.manager().gameplayState);
  EXPECT_FALSE(hero().animator->getBool("isDeath"));
  EXPECT_FALSE(world.scene().find("RunCanvas/Fog")->activeSelf());
}

TEST_F(HeroTest, WithoutCollisionsHazardsDoNothingButTheShieldStillSounds) {
  hero().collisionFlag = false;
  for (const char* tag : {"collision", "collisionHole", "collitionMoveable"}) hero().onTriggerEnter(zone(tag));
  EXPECT_TRUE(world.manager().gameplayState);
  EXPECT_TRUE(hero().getComponent<engine::BoxCollider2D>()->enabled());
}

TEST_F(HeroTest, HoleDropsTheHeroOutOfThePhysics) {
  hero().onTriggerEnter(zone("collisionHole"));
  EXPECT_FALSE(world.manager().gameplayState);
  EXPECT_FALSE(hero().rigidbody2D->simulated());
  const float y = hero().transform().position().y;
  world.frames(45);
  EXPECT_NEAR(hero().transform().position().y, y - 10.0f, 0.01f);
}

TEST_F(HeroTest, CoinIsCountedOnceByTheHeroOrTheMagnetNeverBoth) {
  GameObject& coinObject = world.scene().createObject("Coin");
  coinObject.setTag("coin");
  auto& coinBox = coinObject.addComponent<engine::BoxCollider2D>();
  coinBox.isTrigger = true;
  auto& coin = coinObject.addComponent<Coin>();
  coin.RandomVisibleFlag = false;
  world.manager().speed = 0;
  world.frames(1);
  auto* magnet = hero().magnet->getComponent<Magnet>();
  // Keeps the track's own coins out of the magnet's reach; this coin is handed to it directly.
  hero().magnet->getComponent<engine::BoxCollider2D>()->size = {0.01f, 0.01f};
  const int before = world.manager().pointsObs;

  // Magnet on: the hero's touch and the coin's own handler do nothing; the magnet counts it.
  hero().activateMagnet(true);
  world.frames(1);
  hero().onTriggerEnter(coinBox);
  coin.onTriggerEnter(heroCollider());
  EXPECT_EQ(world.manager().pointsObs, before);
  magnet->onTriggerEnter(coinBox);
  EXPECT_FALSE(coinBox.enabled());
  world.frames(20);
  EXPECT_EQ(world.manager().pointsObs, before + 1);
  world.frames(30);
  EXPECT_FLOAT_EQ(coin.transform().localScale().x, 0.0f);

  // Shown again with its layout: whole, at its height and 0.2 scale; the hero's touch counts once.
  hero().activateMagnet(false);
  coinObject.setActive(false);
  coinObject.setActive(true);
  EXPECT_TRUE(coinBox.enabled());
  EXPECT_FLOAT_EQ(coin.transform().localScale().x, Coin::kShownScale);
  hero().onTriggerEnter(coinBox);
  coin.onTriggerEnter(heroCollider());
  EXPECT_FALSE(coinBox.enabled());
  EXPECT_EQ(world.manager().pointsObs, before + 2);
}

TEST_F(HeroTest, RollingObstacleIsResetAtItsEndMarker) {
  GameObject& parent = world.scene().createObject("Layout");
  GameObject& end = world.scene().createObject("End", &parent);
  end.transform().setLocalPosition({50.0f, 0.0f});
  GameObject& ball = world.scene().createObject("Ball", &parent);
  ball.transform().setLocalPosition({60.0f, 1.0f});
  auto& body = ball.addComponent<engine::Rigidbody2D>();
  body.gravityScale = 0.0f;
  ball.addComponent<engine::BoxCollider2D>().isTrigger = true;
  auto& rolling = ball.addComponent<MoveableObstacle>();
  rolling.snowBallTrigger = &end.transform();
  world.frames(1);
  body.setVelocity({-20.0f, 0.0f});
  world.frames(40);
  EXPECT_FALSE(ball.activeSelf());
  EXPECT_FLOAT_EQ(ball.transform().localPosition().x, 60.0f);
  EXPECT_FLOAT_EQ(body.velocity().x, 0.0f);
}

TEST_F(HeroTest, DeathShakeEndsWhereItStartedAndTheRigStops) {
  auto* rig = CameraManager::instance();
  hero().die();
  world.frames(1);
  const engine::Vec2 start = rig->orignalPosition;
  world.frames(30);
  EXPECT_EQ(rig->transform().position(), start);
  world.frames(40);
  EXPECT_FALSE(world.scene().find("RunCanvas/Fog")->activeSelf());
}

// The magnet zone is carried by the hero: after seconds of running it is still where the hero is.
TEST_F(HeroTest, MagnetZoneMovesWithTheHero) {
  hero().activateMagnet(true);
  world.frames(5 * 60);
  ASSERT_GT(world.heroX(), 40.0f);
  EXPECT_NEAR(hero().magnet->transform().position().x, world.heroX(), 0.01f);
  EXPECT_NEAR(hero().magnet->transform().position().y, hero().transform().position().y, 0.01f);
}

TEST_F(HeroTest, BackgroundStaysEightUnitsAheadOfThePlayer) {
  for (int i = 0; i < 5; ++i) {
    world.frames(7);
    const auto* shown = world.platforms().platformParallaxInHierarchy;
    EXPECT_FLOAT_EQ(shown->transform().position().x, world.heroX() + 8.0f);
  }
}

}  // namespace
}  // namespace petrun::game
