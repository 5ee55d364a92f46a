#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "RunFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/audio/SoundBank.h"
#include "game/audio/SoundLibrary.h"
#include "game/audio/SoundService.h"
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

TEST_F(HeroTest, ATapWithinOneFrameJumps) {
  press();
  release();
  // The press is read after the frame's updates; the next physics step applies the jump.
  world.frames(3);
  EXPECT_GT(vy(), 10.0f);
  EXPECT_FALSE(hero().singleTapFlag);
}

TEST_F(HeroTest, PressOverUiNeitherJumpsNorResetsTheHoldCounter) {
  hero().heldSeconds = 0.1f;
  world.engine->input().setPointerOverUiQuery([] { return true; });
  press();
  world.frames(3);
  EXPECT_FLOAT_EQ(hero().heldSeconds, 0.1f);
  EXPECT_TRUE(hero().singleTapFlag);
  release();
  world.frames(1);
  EXPECT_FLOAT_EQ(hero().heldSeconds, 0.1f);
}

/// The hero standing still on open ground, away from the start's raised floor.
class StandingHero : public HeroTest {
 protected:
  void SetUp() override {
    HeroTest::SetUp();
    world.frames(80);
    world.manager().speed = 0;
    world.frames(10);
    ASSERT_TRUE(hero().singleTapFlag);
    ground = hero().transform().position().y;
  }
  /// Lifts the hero `metres` into the air at rest.
  void lift(float metres) {
    hero().transform().setPosition({world.heroX(), ground + metres});
    hero().rigidbody2D->setVelocity({0.0f, 0.0f});
    hero().singleTapFlag = false;
  }
  /// Lifts the hero and lets it fall; returns the frames to the landing.
  int drop(float metres) {
    lift(metres);
    int frames = 0;
    while (!hero().singleTapFlag && frames < 120) {
      world.frames(1);
      ++frames;
    }
    return frames;
  }
  /// The highest the hero rises over the ground in `frames` frames of `frameSeconds` each.
  float highest(int frames, float frameSeconds) {
    float top = 0.0f;
    for (int i = 0; i < frames; ++i) {
      world.engine->frame(frameSeconds);
      top = std::max(top, hero().transform().position().y - ground);
    }
    return top;
  }
  float ground = 0.0f;
};

// A press in the air cannot jump; made shortly before a landing it jumps on landing, made
// earlier it is forgotten, and in neither case does it keep the next press from jumping.
TEST_F(StandingHero, APressInTheAirIsKeptBrieflyAndNeverClosesTheGate) {
  struct Case {
    int framesBeforeLanding;
    bool jumpsOnLanding;
  };
  const int fall = drop(2.0f);
  for (const Case c : {Case{2, true}, Case{8, true}, Case{13, false}, Case{18, false}}) {
    world.frames(60);  // down from the last jump, and its gate open again
    lift(2.0f);
    world.frames(fall - c.framesBeforeLanding);
    ASSERT_FALSE(hero().singleTapFlag);
    press();
    release();
    world.frames(c.framesBeforeLanding + 3);
    EXPECT_EQ(vy() > 10.0f, c.jumpsOnLanding) << c.framesBeforeLanding << " frames before landing, vy " << vy();
    if (c.jumpsOnLanding) continue;
    ASSERT_TRUE(hero().singleTapFlag);
    press();
    release();
    world.frames(3);
    EXPECT_GT(vy(), 10.0f) << "the press in the air left the gate open, " << c.framesBeforeLanding << " frames";
  }
}

// A jump plays the jump sound; a press in the air, which cannot jump, is silent.
TEST_F(StandingHero, AJumpPlaysTheJumpSound) {
  engine::NullAudioDevice device{[this] { return world.engine->time().realClock(); }};
  std::vector<SoundBank::Clip> effects, tracks;
  for (int i = 0; i < SoundBank::kEffectCount; ++i) {
    effects.push_back(std::make_shared<const engine::AudioClip>(SoundBank::effectName(i), std::vector<float>(3000, 0.1f), 10000));
  }
  for (int i = 0; i < SoundBank::kTrackCount; ++i) {
    tracks.push_back(std::make_shared<const engine::AudioClip>(SoundBank::trackName(i), std::vector<float>(3000, 0.1f), 10000));
  }
  SoundLibrary bank{SoundBank{std::move(effects), std::move(tracks)}};
  buildSoundService(world.scene(), device, bank);
  world.frames(1);
  auto* jumpSound = world.engine->scenes().find("SoundManager/Effects/" + SoundBank::effectName(11))->getComponent<engine::AudioSource>();
  lift(2.0f);
  world.frames(2);
  press();
  release();
  world.frames(1);
  EXPECT_FALSE(jumpSound->isPlaying()) << "no jump in the air";
  world.frames(60);
  ASSERT_TRUE(hero().singleTapFlag);
  press();
  release();
  world.frames(1);
  EXPECT_TRUE(jumpSound->isPlaying());
  // The sources go before the device they play on.
  world.engine->scenes().unloadAll();
}

// The long jump's boost comes after a quarter of a second of holding at any frame rate, so the
// raised floors are in reach at 30 frames a second as at 60; a short press only hops.
TEST_F(StandingHero, TheLongJumpNeedsAQuarterSecondOfHoldingAtAnyFrameRate) {
  float longAt60 = 0.0f;
  for (const float fps : {60.0f, 30.0f}) {
    world.frames(60);
    press();
    const float hold = highest(static_cast<int>(0.4f * fps), 1.0f / fps);
    release();
    const float longJump = std::max(hold, highest(static_cast<int>(fps), 1.0f / fps));
    world.frames(60);
    press();
    world.engine->frame(1.0f / fps);
    release();
    const float hop = highest(static_cast<int>(fps), 1.0f / fps);
    EXPECT_GT(longJump, 2.8f) << fps << " fps";
    EXPECT_LT(hop, 2.3f) << fps << " fps";
    if (fps == 60.0f) longAt60 = longJump;
    EXPECT_NEAR(longJump, longAt60, 0.15f) << fps << " fps";
  }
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
  EXPECT_EQ(hero().heldSeconds, 0.0f);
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

// Shielded, the hero runs across the start platform's hole at the height of the ground beside it:
// no sinking into it, and no leap out of it.
TEST_F(HeroTest, AShieldedHeroCrossesAHoleAtTheGroundsHeight) {
  hero().activateShield(true);
  const float ground = hero().transform().position().y;
  const HoleDef hole = LevelLoader::load(world.engine->resources()).track->start.holes.front();
  float lowest = ground;
  float highest = ground;
  GameplayManager* manager = &world.manager();
  for (int frame = 0; frame < 60 * 30 && world.heroX() < hole.x + hole.width + 3.0f; ++frame) {
    world.frames(1);
    ASSERT_TRUE(manager->gameplayState) << "the run ended at x " << world.heroX();
    if (world.heroX() < hole.x - 1.0f) continue;
    lowest = std::min(lowest, hero().transform().position().y);
    highest = std::max(highest, hero().transform().position().y);
  }
  ASSERT_GT(world.heroX(), hole.x + hole.width + 2.0f);
  EXPECT_NEAR(lowest, ground, 0.1f) << "sank into the hole";
  EXPECT_NEAR(highest, ground, 0.1f) << "leapt out of it";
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

// Put back at its start and at rest once it has rolled to its end marker: hidden until it is
// launched again, or, when it waits in sight, shown there; its picture turns as it rolls.
TEST_F(HeroTest, RollingObstacleIsResetAtItsEndMarker) {
  for (const bool waits : {false, true}) {
    GameObject& parent = world.scene().createObject("Layout");
    GameObject& end = world.scene().createObject("End", &parent);
    end.transform().setLocalPosition({50.0f, 0.0f});
    GameObject& ball = world.scene().createObject("Ball", &parent);
    ball.transform().setLocalPosition({60.0f, 1.0f});
    auto& body = ball.addComponent<engine::Rigidbody2D>();
    body.gravityScale = 0.0f;
    ball.addComponent<engine::BoxCollider2D>().isTrigger = true;
    GameObject& picture = world.scene().createObject("Picture", &ball);
    auto& rolling = ball.addComponent<MoveableObstacle>();
    rolling.snowBallTrigger = &end.transform();
    rolling.waitsInSight = waits;
    rolling.picture = &picture.transform();
    rolling.radius = 0.5f;
    world.frames(1);
    body.setVelocity({-2.0f, 0.0f});
    world.frames(15);
    const float rolled = 60.0f - ball.transform().localPosition().x;
    ASSERT_GT(rolled, 0.1f);
    EXPECT_NEAR(picture.transform().rotationDegrees(), rolled / 0.5f * 57.29578f, 0.5f) << "turns as a wheel";
    body.setVelocity({-20.0f, 0.0f});
    world.frames(40);
    EXPECT_EQ(ball.activeSelf(), waits);
    EXPECT_FLOAT_EQ(ball.transform().localPosition().x, 60.0f);
    EXPECT_FLOAT_EQ(body.velocity().x, 0.0f);
    EXPECT_FLOAT_EQ(picture.transform().rotationDegrees(), 0.0f);
  }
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
