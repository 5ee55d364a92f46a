#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "RunFixture.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/ui/Text.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/run/CameraManager.h"
#include "game/run/CollitionSpeedTrigger.h"
#include "game/run/EnvironmentFade.h"
#include "game/run/Floor.h"
#include "game/run/GroundTextureManager.h"
#include "game/run/LevelLoader.h"
#include "game/run/LevelBoard.h"
#include "game/run/PlatformItemRandomization.h"
#include "game/run/UniqueRandom.h"
#include "game/scenes/RunLooks.h"
#include "game/scenes/TrackBuilder.h"

namespace petrun::game {
namespace {

using engine::GameObject;

class PlatformTest : public testing::Test {
 protected:
  test::RunWorld world;
  void SetUp() override { world.frames(2); }
  PlatformManager& platforms() { return world.platforms(); }
  /// The hero passes the middle of the newest platform; a merge platform's change trigger is met.
  GameObject* placeNext() {
    auto& p = platforms();
    p.spawnStep(p.platformWidthHalf + p.platformWidth * static_cast<float>(p.count) + 0.01f);
    if (p.currentPlatform->compareTag("Merge")) touchChangeTrigger(*p.currentPlatform);
    return p.currentPlatform;
  }
  GameObject* changeTrigger(GameObject& merge) {
    for (GameObject* child : merge.children())
      if (child->compareTag("collitionChangeTrigger")) return child;
    return nullptr;
  }
  void touchChangeTrigger(GameObject& merge) {
    GameObject* trigger = changeTrigger(merge);
    ASSERT_NE(trigger, nullptr);
    trigger->getComponent<CollitionSpeedTrigger>()->onTriggerEnter(*world.hero().getComponent<engine::BoxCollider2D>());
  }
};

TEST_F(PlatformTest, SpawnsOnlyPastTheMiddleOfTheNewestPlatform) {
  platforms().spawnStep(100.0f);
  EXPECT_EQ(platforms().count, 0);
  platforms().spawnStep(100.01f);
  ASSERT_EQ(platforms().count, 1);
  EXPECT_EQ(platforms().currentPlatform, platforms().platformsSnow[1]);
  EXPECT_FLOAT_EQ(platforms().currentPlatform->transform().position().x, 200.0f);
  EXPECT_FLOAT_EQ(platforms().currentPlatform->transform().position().y, -3.7f);
  EXPECT_FALSE(platforms().levelBoardOnStart->activeSelf());
}

TEST_F(PlatformTest, SequenceRunsThroughMergePlatformsAndWrapsFromSpaceToSnow) {
  auto& p = platforms();
  // The scene's start platform is the first Snow platform.
  std::vector<GameObject*> expected = {p.platformsSnow[1], p.platformsSnow[0], p.mergePlatforms[0]};
  const PlatformManager::Objects* lists[] = {&p.platformsSnow, &p.platformsDesert, &p.platformsJungle,
                                             &p.platformsCity, &p.platformsFactory, &p.platformsSpace};
  for (std::size_t e = 1; e < 12; ++e) {
    const auto& list = *lists[e % 6];
    expected.insert(expected.end(), {list[1], list[0], list[1], p.mergePlatforms[e % 6]});
  }
  int changes = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    GameObject* placed = placeNext();
    ASSERT_EQ(placed, expected[i]) << "placement " << i << " is " << placed->name();
    EXPECT_FLOAT_EQ(placed->transform().position().x, 200.0f * static_cast<float>(i + 1));
    if (placed->compareTag("Merge")) {
      ++changes;
      EXPECT_EQ(p.enviromentCount, changes);
      EXPECT_EQ(p.platformParallaxInHierarchy, p.platformsParallax[static_cast<std::size_t>(changes % 6)]);
    }
  }
  EXPECT_EQ(changes, 12);
  EXPECT_EQ(p.currentPlatformID, 1);
}

TEST_F(PlatformTest, ChangeTriggerCountsOncePerPassAlsoOnTheSecondLap) {
  auto& p = platforms();
  while (p.enviromentCount < 7) placeNext();
  EXPECT_EQ(p.enviromentCount, 7);
  // The level board names the next level and shows the theme of the environment entered.
  const auto* level = world.scene().find("RunCanvas/Level")->getComponent<engine::Text>();
  EXPECT_EQ(level->text(), "Level 8");
}

// Entering the next environment blends from the last look to the new one over half a second: the
// sky's colour and the ground's pictures cross-fade; the last background, kept beside the player,
// fades out over the first half and the new one fades in over the second, never both drawn at
// once; then only the new look is left.
TEST_F(PlatformTest, AnEnvironmentChangeBlendsSkyBackgroundAndGroundOverHalfASecond) {
  auto& p = platforms();
  const auto* camera = CameraManager::instance()->camera();
  const auto* fade = CameraManager::instance()->getComponent<EnvironmentFade>();
  ASSERT_NE(fade, nullptr);
  const engine::Color snowSky = environmentLooks()[0].sky;
  const engine::Color desertSky = environmentLooks()[1].sky;
  EXPECT_EQ(camera->backgroundColor(), snowSky);
  GameObject* snow = p.platformsParallax[0];
  GameObject* desert = p.platformsParallax[1];
  const auto firstTile = [](const GameObject* background) {
    return background->children().front()->children().front()->getComponent<engine::SpriteRenderer>();
  };
  const auto* groundFade = world.scene().find("GroundStrips/Strip1/Ground/Fade")->getComponent<engine::SpriteRenderer>();
  while (p.enviromentCount < 1) placeNext();
  world.frames(6);  // a fifth of the way
  EXPECT_TRUE(snow->activeSelf()) << "the last background still shows";
  EXPECT_NEAR(firstTile(snow)->color().a, 0.6f, 0.1f);
  EXPECT_FLOAT_EQ(firstTile(desert)->color().a, 0.0f);
  EXPECT_NEAR(snow->transform().position().x, desert->transform().position().x, 1e-3f) << "beside the player";
  EXPECT_TRUE(groundFade->visible());
  EXPECT_EQ(groundFade->sprite(), "snow_ground");
  EXPECT_NEAR(groundFade->color().a, 0.8f, 0.1f);
  EXPECT_NEAR(camera->backgroundColor().b, snowSky.b + (desertSky.b - snowSky.b) * 0.2f, 0.05f);
  world.frames(18);  // four fifths
  EXPECT_FLOAT_EQ(firstTile(snow)->color().a, 0.0f);
  EXPECT_NEAR(firstTile(desert)->color().a, 0.6f, 0.1f);
  EXPECT_NEAR(groundFade->color().a, 0.2f, 0.1f);
  world.frames(10);
  EXPECT_EQ(fade->fadingEnvironment(), -1);
  EXPECT_FALSE(snow->activeSelf());
  EXPECT_FLOAT_EQ(firstTile(snow)->color().a, 1.0f) << "whole for its next turn";
  EXPECT_FLOAT_EQ(firstTile(desert)->color().a, 1.0f);
  EXPECT_FALSE(groundFade->visible());
  EXPECT_EQ(world.scene().find("GroundStrips/Strip1/Ground")->getComponent<engine::SpriteRenderer>()->sprite(), "desert_ground");
  EXPECT_EQ(camera->backgroundColor(), desertSky);
}

TEST_F(PlatformTest, TriggersIgnoreAnythingButTheHero) {
  auto& p = platforms();
  while (!p.currentPlatform || !p.currentPlatform->compareTag("Merge")) p.spawnStep(p.platformWidthHalf + p.platformWidth * static_cast<float>(p.count) + 0.01f);
  GameObject* trigger = changeTrigger(*p.currentPlatform);
  GameObject& stranger = world.scene().createObject("Stranger");
  auto& collider = stranger.addComponent<engine::BoxCollider2D>();
  trigger->getComponent<CollitionSpeedTrigger>()->onTriggerEnter(collider);
  EXPECT_EQ(p.enviromentCount, 0);
  const int speed = world.manager().speed;
  GameObject& normal = world.scene().createObject("Normal");
  auto& speedTrigger = normal.addComponent<CollitionSpeedTrigger>();
  speedTrigger.kind = CollitionSpeedTrigger::Kind::Normal;
  speedTrigger.onTriggerEnter(collider);
  EXPECT_EQ(world.manager().speed, speed);
  speedTrigger.onTriggerEnter(*world.hero().getComponent<engine::BoxCollider2D>());
  EXPECT_EQ(world.manager().speed, speed + 1);
  speedTrigger.kind = CollitionSpeedTrigger::Kind::Fast;
  speedTrigger.onTriggerEnter(*world.hero().getComponent<engine::BoxCollider2D>());
  EXPECT_EQ(world.manager().speed, speed + 1);
}

TEST(UniqueRandom, FourDrawsGiveEachIndexOnceThenRefill) {
  engine::Random random(7);
  UniqueRandom bag(random);
  for (int round = 0; round < 3; ++round) {
    std::set<int> drawn;
    for (int i = 0; i < 4; ++i) drawn.insert(bag.Range(0, 4));
    EXPECT_EQ(drawn, (std::set<int>{0, 1, 2, 3}));
  }
}

TEST(Random, SameSeedSameDrawsAndRangesStayInside) {
  engine::Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    const int x = a.range(0, 100);
    EXPECT_EQ(x, b.range(0, 100));
    differs |= x != c.range(0, 100);
    EXPECT_GE(x, 0);
    EXPECT_LT(x, 100);
    const float f = a.range(0.1f, 2.0f);
    b.range(0.1f, 2.0f);
    c.range(0.1f, 2.0f);
    EXPECT_GE(f, 0.1f);
    EXPECT_LE(f, 2.0f);
  }
  EXPECT_TRUE(differs);
}

TEST_F(PlatformTest, ChunkSwapHidesThePreviousLayout) {
  auto* items = platforms().platformsSnow[1]->getComponent<PlatformItemRandomization>();
  ASSERT_GE(items->Chunks.size(), 4u);
  placeNext();
  GameObject* shown = items->previousChunk;
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(std::count_if(items->Chunks.begin(), items->Chunks.end(), [](GameObject* c) { return c->activeSelf(); }), 1);
  items->ChunksUpdate(0, shown == items->Chunks[0] ? 1 : 0);
  EXPECT_FALSE(shown->activeSelf());
}

TEST_F(PlatformTest, FloorWithoutRandomFlagIsAlwaysShown) {
  int hidden = 0;
  for (int i = 0; i < 40; ++i) {
    GameObject& piece = world.scene().createObject("Piece");
    piece.setActive(false);
    piece.addComponent<Floor>().randomVisibleFlag = false;
    piece.setActive(true);
    hidden += piece.activeSelf() ? 0 : 1;
  }
  EXPECT_EQ(hidden, 0);
}

// A row of coins on a raised floor is shown exactly when its floor is, on every placement, so no
// coins float where the floor was drawn away; they stay where the layout puts them.
TEST_F(PlatformTest, CoinsOnARaisedFloorAreHiddenWithIt) {
  const TrackDef track = *LevelLoader::load(world.engine->resources()).track;
  ChunkDef chunk;
  chunk.floors.push_back({.x = 10.0f, .width = 12.0f, .y = 2.2f});
  chunk.coins.push_back({.x = 11.0f, .y = 3.0f, .count = 8, .spacing = 1.5f, .randomVisible = false, .onFloor = true});
  GameObject& layout = world.scene().createObject("Layout");
  layout.transform().setPosition({300.0f, track.platformY});
  TrackBuilder(world.scene(), track).layout(layout, chunk, "snow", nullptr);
  const GameObject* slab = layout.findChild("Floor");
  ASSERT_NE(slab, nullptr);
  std::vector<const GameObject*> coins;
  const std::function<void(const GameObject&)> collect = [&](const GameObject& object) {
    if (object.compareTag("coin")) coins.push_back(&object);
    for (const GameObject* child : object.children()) collect(*child);
  };
  collect(layout);
  ASSERT_EQ(coins.size(), 8u);
  EXPECT_NEAR(coins[0]->transform().position().x, 311.0f, 1e-3f);
  EXPECT_NEAR(coins[0]->transform().position().y, track.platformY + track.groundTop + 3.0f, 1e-3f);
  int shown = 0, hidden = 0;
  for (int pass = 0; pass < 30; ++pass) {
    layout.setActive(false);
    layout.setActive(true);
    world.frames(1);
    for (const GameObject* coin : coins) ASSERT_EQ(coin->activeInHierarchy(), slab->activeInHierarchy()) << "pass " << pass;
    (slab->activeInHierarchy() ? shown : hidden) += 1;
  }
  EXPECT_GT(shown, 0);
  EXPECT_GT(hidden, 0);
}

TEST(GroundTextureManager, FirstStripStepsJustPastOneStripOverOnePointFour) {
  test::RunWorld world;
  world.frames(1);
  auto* strips = world.scene().find("GroundStrips")->getComponent<GroundTextureManager>();
  strips->platformWidth = 24.3f;  // the component's own length; the run scene gives longer strips
  strips->step(17.35f);
  EXPECT_EQ(strips->count, 0);
  strips->step(17.36f);
  EXPECT_EQ(strips->count, 1);
  EXPECT_FLOAT_EQ(strips->groundTexture1->transform().localPosition().x, 48.6f);
  strips->step(42.0f);
  EXPECT_EQ(strips->count, 2);
  EXPECT_FLOAT_EQ(strips->groundTexture2->transform().localPosition().x, 72.9f);
}

}  // namespace
}  // namespace petrun::game
