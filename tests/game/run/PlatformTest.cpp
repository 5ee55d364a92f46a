/*
 * Drives the run's platforms, layouts, ground strips and art preparation directly, handing their
 * step and trigger methods chosen positions and colliders instead of waiting for the hero to run
 * there. Each fixture test gets its own RunWorld, so platform order, counters and active objects
 * start afresh. Most platform tests advance through placeNext, which places one platform and, on a
 * merge platform, fires the change trigger that moves the run into the next environment. The tests
 * then compare the manager's counters and the scene's objects with the expected order. The random
 * generators and the ground strips are tested without the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "RunFixture.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpritePreparer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "game/run/CollitionSpeedTrigger.h"
#include "game/run/Floor.h"
#include "game/run/GroundTextureManager.h"
#include "game/run/LevelBoard.h"
#include "game/run/PlatformItemRandomization.h"
#include "game/run/UniqueRandom.h"
#include "game/scenes/GameplayScene.h"

namespace petrun::game {
namespace {

using engine::GameObject;

class PlatformTest : public testing::Test {
 protected:
  test::RunWorld world;
  // Tests begin with the loaded scene two frames old and no platform placed yet, so count is still
  // 0 and the first placement lands at x 200.
  void SetUp() override { world.frames(2); }
  PlatformManager& platforms() { return world.platforms(); }
  /// The hero passes the middle of the newest platform; a merge platform's change trigger is met.
  GameObject* placeNext() {
    auto& p = platforms();
    // The position is worked out from count before the call, just past the middle of the newest
    // platform. With a width of 200 and a half width of 100, count 0 gives 100.01 and count 1
    // gives 300.01, so one call places one platform.
    p.spawnStep(p.platformWidthHalf + p.platformWidth * static_cast<float>(p.count) + 0.01f);
    if (p.currentPlatform->compareTag("Merge")) touchChangeTrigger(*p.currentPlatform);
    return p.currentPlatform;
  }
  // Searches direct children only and gives nullptr when none carries the tag, so callers must
  // check the result.
  GameObject* changeTrigger(GameObject& merge) {
    for (GameObject* child : merge.children())
      if (child->compareTag("collitionChangeTrigger")) return child;
    return nullptr;
  }
  // Calls the trigger's handler with the hero's collider, without any physics contact. It returns
  // void because ASSERT_NE needs that; a failed assertion leaves only this helper, and the calling
  // test runs on.
  void touchChangeTrigger(GameObject& merge) {
    GameObject* trigger = changeTrigger(merge);
    ASSERT_NE(trigger, nullptr);
    trigger->getComponent<CollitionSpeedTrigger>()->onTriggerEnter(*world.hero().getComponent<engine::BoxCollider2D>());
  }
};

// The boundary is strict: a hero exactly at 100.0 places nothing, while 100.01 places the first
// platform one full width on, at 200.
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
  // Eleven further environments of four placements follow the three above, 47 in all. At e = 6 the
  // index e % 6 is 0 again, which is the wrap from Space to Snow; the last, e = 11, ends with
  // mergePlatforms[5].
  for (std::size_t e = 1; e < 12; ++e) {
    const auto& list = *lists[e % 6];
    expected.insert(expected.end(), {list[1], list[0], list[1], p.mergePlatforms[e % 6]});
  }
  int changes = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    GameObject* placed = placeNext();
    // Stops at the first wrong placement, since the ones after it would be out of step too.
    ASSERT_EQ(placed, expected[i]) << "placement " << i << " is " << placed->name();
    EXPECT_FLOAT_EQ(placed->transform().position().x, 200.0f * static_cast<float>(i + 1));
    if (placed->compareTag("Merge")) {
      ++changes;
      EXPECT_EQ(p.enviromentCount, changes);
      // The backdrop belongs to the environment being entered: the first merge shows index 1, and
      // the sixth shows 6 % 6 = 0, Snow again.
      EXPECT_EQ(p.platformParallaxInHierarchy, p.platformsParallax[static_cast<std::size_t>(changes % 6)]);
    }
  }
  EXPECT_EQ(changes, 12);
  EXPECT_EQ(p.currentPlatformID, 1);
}

// Seven changes are one more than the six environments, so the seventh comes from
// mergePlatforms[0], used for the second time. Its trigger has to count again then, but only once
// per pass.
TEST_F(PlatformTest, ChangeTriggerCountsOncePerPassAlsoOnTheSecondLap) {
  auto& p = platforms();
  while (p.enviromentCount < 7) placeNext();
  EXPECT_EQ(p.enviromentCount, 7);
  // The level board names the next level and shows the theme of the environment entered.
  const auto* level = world.scene().find("RunCanvas/Level")->getComponent<engine::Text>();
  EXPECT_EQ(level->text(), "Level 8");
}

TEST_F(PlatformTest, TriggersIgnoreAnythingButTheHero) {
  // The loop calls spawnStep itself because placeNext would touch the merge trigger and raise
  // enviromentCount, which must still be 0 below. currentPlatform is null until the first
  // placement, hence the check before compareTag.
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
  // Fast leaves the speed alone even for the hero, so the expected value stays at the one step
  // that Normal added.
  speedTrigger.kind = CollitionSpeedTrigger::Kind::Fast;
  speedTrigger.onTriggerEnter(*world.hero().getComponent<engine::BoxCollider2D>());
  EXPECT_EQ(world.manager().speed, speed + 1);
}

// A set of four values from four draws proves there was no repeat. Keeping the same bag for three
// rounds shows that it refills once emptied.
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
    // One difference in 1000 draws is enough, as two seeds can agree on single values by chance.
    differs |= x != c.range(0, 100);
    EXPECT_GE(x, 0);
    EXPECT_LT(x, 100);
    const float f = a.range(0.1f, 2.0f);
    // These two results are dropped on purpose: each generator must make the same draws in the
    // same order, or the next integer from b would no longer match the one from a.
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
  // Picks an index other than the shown layout's, 1 when Chunks[0] is showing and 0 otherwise, so
  // that the shown one has to give way.
  items->ChunksUpdate(0, shown == items->Chunks[0] ? 1 : 0);
  EXPECT_FALSE(shown->activeSelf());
}

// What the hero has passed stops costing updates and bodies: every platform but the last two
// placed shows no layout (the start platform goes whole), while the two show theirs.
TEST_F(PlatformTest, PlatformsLeftBehindShowNoLayout) {
  auto& p = platforms();
  const PlatformManager::Objects* lists[] = {&p.platformsSnow, &p.platformsDesert, &p.platformsJungle,
                                             &p.platformsCity, &p.platformsFactory, &p.platformsSpace};
  const auto showsLayout = [](GameObject& platform) {
    const auto* items = platform.getComponent<PlatformItemRandomization>();
    // activeInHierarchy also counts a layout as hidden when its platform is switched off, not just
    // when the layout itself is.
    return std::any_of(items->Chunks.begin(), items->Chunks.end(), [](GameObject* c) { return c->activeInHierarchy(); });
  };
  GameObject* start = world.scene().find("Platforms/StartPlatform");
  ASSERT_NE(start, nullptr);
  std::vector<GameObject*> placed;
  while (p.enviromentCount < 8) {
    placed.push_back(placeNext());
    // After the first placement the start platform is still one of the last two, so it is checked
    // from the second on.
    if (placed.size() >= 2) {
      EXPECT_FALSE(start->activeSelf()) << "placement " << placed.size();
    }
    const std::size_t n = placed.size();
    for (const auto* list : lists) {
      for (GameObject* platform : *list) {
        // Compares objects, not positions, because platforms are reused: an environment places
        // list[1], list[0], then list[1] again. The n >= 2 test keeps the unsigned n - 2 from
        // wrapping round.
        const bool recent = platform == placed[n - 1] || (n >= 2 && platform == placed[n - 2]);
        EXPECT_EQ(showsLayout(*platform), recent) << platform->name() << " at placement " << n;
      }
    }
  }
}

// Stands in for the engine's sprite preparer and keeps every request in order. The name is copied
// into a string because a string_view does not own its characters.
class RecordingPreparer final : public engine::SpritePreparer {
 public:
  struct Call {
    std::string sprite;
    engine::Vec2 size;
    float orthographicSize;
  };
  void prepare(std::string_view sprite, engine::Vec2 worldSize, float orthographicSize) override {
    calls.push_back({std::string(sprite), worldSize, orthographicSize});
  }
  std::vector<Call> calls;
};

// When the merge platform into the next environment is queued, well before the switch, that
// environment's backgrounds and ground are asked for at the sizes the resting view draws them.
TEST_F(PlatformTest, TheNextEnvironmentsArtIsPreparedWhenItsMergePlatformIsQueued) {
  RecordingPreparer preparer;
  world.engine->services().provide<engine::SpritePreparer>(&preparer);
  // Placing stops at the first request, so the merge platform is still waiting in the queue when
  // the checks run. The limit of 10 ends the loop if no request ever comes.
  auto& p = platforms();
  while (preparer.calls.empty() && p.count < 10) placeNext();
  EXPECT_EQ(p.currentPlatforms.at(0), p.mergePlatforms[0]) << "queued, not placed yet";
  EXPECT_EQ(p.shownEnvironment(), 0);
  std::set<std::string> sprites;
  const auto* ground = world.scene().find("GroundStrips/Strip1/Ground")->getComponent<engine::SpriteRenderer>();
  const auto* strip = world.scene().find("GroundStrips/Strip1/Cap")->getComponent<engine::SpriteRenderer>();
  for (const auto& call : preparer.calls) {
    sprites.insert(call.sprite);
    EXPECT_FLOAT_EQ(call.orthographicSize, 5.0f) << call.sprite;
    // The ground and strip sizes are read from the scene's own renderers, so the request must
    // match what is drawn; the other sprites are expected at 20 by 10.
    const engine::Vec2 size = call.sprite == "desert_ground" ? ground->size()
                              : call.sprite == "desert_strip" ? strip->size()
                                                              : engine::Vec2{20.0f, 10.0f};
    EXPECT_EQ(call.size, size) << call.sprite;
  }
  EXPECT_EQ(sprites, (std::set<std::string>{"desert_bg_far", "desert_bg_mid", "desert_bg_near", "desert_ground", "desert_strip"}));
  // The engine holds only a pointer and the fixture's world outlives this local preparer, so it is
  // withdrawn before the test returns.
  world.engine->services().provide<engine::SpritePreparer>(nullptr);
}

// The loading screen has the run's first backdrop made ahead at the sizes the built scene draws.
TEST_F(PlatformTest, TheRunsFirstBackdropCanBePreparedBeforeTheSceneIsBuilt) {
  RecordingPreparer preparer;
  world.engine->services().provide<engine::SpritePreparer>(&preparer);
  prepareGameplayScene(*world.engine);
  // Withdrawn straight after the call, so that only its requests are recorded and the ASSERT below
  // cannot return with the pointer still in place.
  world.engine->services().provide<engine::SpritePreparer>(nullptr);
  std::map<std::string, engine::Vec2> asked;
  for (const auto& call : preparer.calls) {
    EXPECT_FLOAT_EQ(call.orthographicSize, 5.0f) << call.sprite;
    asked[call.sprite] = call.size;
  }
  std::map<std::string, engine::Vec2> built;
  for (const char* path : {"GroundStrips/Strip1/Ground", "GroundStrips/Strip1/Cap", "Backgrounds/snowBackground/far/Tile",
                           "Backgrounds/snowBackground/mid/Tile", "Backgrounds/snowBackground/near/Tile"}) {
    GameObject* object = world.scene().find(path);
    ASSERT_NE(object, nullptr) << path;
    const auto* sprite = object->getComponent<engine::SpriteRenderer>();
    built[sprite->sprite()] = sprite->size();
  }
  // Comparing whole maps fails on a missing sprite, an extra one or a different size. The
  // fixture's scene, already built, supplies the reference sizes.
  EXPECT_EQ(asked, built);
}

// Forty pieces are tried because a single one could stay visible by luck if the flag were ignored.
TEST_F(PlatformTest, FloorWithoutRandomFlagIsAlwaysShown) {
  int hidden = 0;
  for (int i = 0; i < 40; ++i) {
    GameObject& piece = world.scene().createObject("Piece");
    // The piece is inactive while Floor is added, so the flag is already false when the piece is
    // activated.
    piece.setActive(false);
    piece.addComponent<Floor>().randomVisibleFlag = false;
    piece.setActive(true);
    hidden += piece.activeSelf() ? 0 : 1;
  }
  EXPECT_EQ(hidden, 0);
}

// With a width of 24.3 the step falls at 24.3 / 1.4, about 17.357, between the two positions
// tried. The strips then move in turn, groundTexture1 to 2 x 24.3 = 48.6 and groundTexture2 to 3 x
// 24.3 = 72.9.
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
