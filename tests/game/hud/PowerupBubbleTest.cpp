/*
 * Puts power-up bubbles into a gameplay world and checks what touching one adds to the run, and
 * how a bubble comes back when its layout is recycled. A draw at the start of the run decides
 * whether a bubble stays, and that decision outlasts later hiding and showing. A pickup raises the
 * pool of the kind named by the object's tag, refreshes that kind's button and turns the collider
 * off. The tests call the trigger handler directly, so no hero has to be steered into the bubble.
 */
#include <gtest/gtest.h>

#include "HudFixture.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "game/hud/PowerupBubble.h"

namespace petrun::game {
namespace {

/// A bubble of the given tag placed by the test, and the hero's collider to touch it with.
struct BubbleCase {
  // Adds the renderer and the trigger collider before the bubble component, so both exist when the
  // bubble starts. The scene owns the objects; this struct keeps plain pointers and must not be
  // used after its world is gone.
  BubbleCase(test::HudWorld& world, const std::string& tag, engine::GameObject* layout = nullptr) {
    engine::GameObject& object = world.world.scene().createObject("TestBubble", layout);
    object.setTag(tag);
    object.transform().setLocalPosition({3.0f, 1.0f});
    object.addComponent<engine::SpriteRenderer>("bubble_magnet", engine::Vec2{3.5f, 3.5f});
    object.addComponent<engine::BoxCollider2D>().isTrigger = true;
    icon = &world.world.scene().createObject("Icon", &object);
    bubble = &object.addComponent<PowerupBubble>();
    bubble->icon = icon;
  }
  engine::GameObject& object() const { return bubble->gameObject(); }

  PowerupBubble* bubble = nullptr;
  engine::GameObject* icon = nullptr;
};

// Follows Hero::instance() unchecked, so call it after the world has run the frames that bring up
// the hero.
engine::Collider2D& heroCollider() { return *Hero::instance()->getComponent<engine::Collider2D>(); }

TEST(PowerupBubble, APickUpAddsToTheRunPoolAndTheButtonShowsWhatTheRunMaySpend) {
  struct Case {
    bool practice;
    const char* tag;
    const char* shown;  ///< on the kind's button after the pickup
  };
  // The inventory holds 2 of each kind: a live run shows it beside the pool, a practice run does not.
  const Case cases[] = {{true, "PowerupBubbleMagnet", "1"}, {false, "PowerupBubbleShild", "3"}, {false, "PowerupBubbleSnail", "3"}};
  for (const Case& c : cases) {
    test::HudWorld world;
    world.signIn(3, {2, 2, 2});
    GameDataManager::isPractice = c.practice;
    // Created after the mode is set and before the first frames, so the bubble goes through the
    // start of the run like a placed one.
    BubbleCase b(world, c.tag);
    world.frames(2);
    world.holdCountdown();
    b.object().setActive(true);  // whatever the draw said, this bubble is shown
    world.frames(1);
    b.bubble->onTriggerEnter(heroCollider());
    const GameplayUIManager& hud = world.hud();
    PowerUpButton* button = std::string(c.tag) == "PowerupBubbleMagnet" ? hud.magnetBtn
                            : std::string(c.tag) == "PowerupBubbleShild" ? hud.shieldBtn
                                                                          : hud.snailBtn;
    EXPECT_EQ(button->countTxt->text(), c.shown) << c.tag;
    // The sum covers the three pools, so a pickup that landed in a second pool, or a pool left
    // over from the previous case, would push it past 1.
    EXPECT_EQ(GameDataManager::localMagnet + GameDataManager::localShield + GameDataManager::localSnail, 1) << c.tag;
    EXPECT_FALSE(b.object().getComponent<engine::Collider2D>()->enabled()) << "one pickup per showing";
  }
}

TEST(PowerupBubble, AShownAgainBubbleIsWholeAndAHiddenOneStaysHidden) {
  test::HudWorld world;
  GameDataManager::isPractice = true;
  engine::GameObject& layout = world.world.scene().createObject("Layout");
  std::vector<std::unique_ptr<BubbleCase>> bubbles;
  // Forty draws at about 21 in 100 keep some 8 bubbles. The chance that none stays is 0.79 to the
  // power of 40, below 1 in 10,000, so both kinds needed below are practically sure to turn up.
  for (int i = 0; i < 40; ++i) bubbles.push_back(std::make_unique<BubbleCase>(world, "PowerupBubbleMagnet", &layout));
  world.frames(2);
  world.holdCountdown();
  int kept = 0;
  for (const auto& b : bubbles) kept += b->object().activeSelf() ? 1 : 0;
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, 40) << "about 21 in 100 stay";

  BubbleCase* shown = nullptr;
  BubbleCase* hidden = nullptr;
  for (const auto& b : bubbles) (b->object().activeSelf() ? shown : hidden) = b.get();
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(hidden, nullptr);
  shown->bubble->onTriggerEnter(heroCollider());
  world.seconds(1.2f);
  EXPECT_FALSE(shown->object().getComponent<engine::SpriteRenderer>()->enabled()) << "popped";
  // The layout is recycled: hidden with its platform, shown again later.
  layout.setActive(false);
  // A frame passes between hiding and showing, so the bubble lives through a real hidden phase and
  // not a toggle within one frame.
  world.frames(1);
  layout.setActive(true);
  world.frames(1);
  EXPECT_TRUE(shown->object().activeInHierarchy());
  EXPECT_TRUE(shown->object().getComponent<engine::Collider2D>()->enabled());
  EXPECT_TRUE(shown->object().getComponent<engine::SpriteRenderer>()->enabled());
  EXPECT_FLOAT_EQ(shown->object().transform().localScale().x, PowerupBubble::kBubbleScale);
  EXPECT_FLOAT_EQ(shown->icon->transform().localScale().x, PowerupBubble::kIconScale);
  // 3.0 is the x given by BubbleCase, so whatever the pickup did to the position has been undone.
  EXPECT_FLOAT_EQ(shown->object().transform().localPosition().x, 3.0f);
  EXPECT_FALSE(hidden->object().activeInHierarchy()) << "the draw is made once per run";
}

}  // namespace
}  // namespace petrun::game
