#include <gtest/gtest.h>

#include "HudFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace petrun::game {
namespace {

class GameplayUIManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    GameDataManager::isPractice = true;
    world.frames(2);
    world.holdCountdown();
    // The meter follows a stand-in whose x the test sets (the hero itself follows the rig).
    world.manager().heroTransform = &marker.transform();
  }

  /// One frame with the stand-in at x; the count has reached its end unless `counting`.
  void showAt(float x, bool counting = false) {
    GameStart::instance()->tick = counting ? 4 : GameStart::kStartTick;
    marker.transform().setPosition({x, 0.0f});
    world.frames(1);
  }
  float thumbX() { return world.hud().barThumb->anchoredPosition().x; }
  const std::string& readout() { return world.hud().barTxt->text(); }

  test::HudWorld world;
  engine::GameObject& marker = world.world.scene().createObject("Marker");
};

TEST_F(GameplayUIManagerTest, MeterAndReadoutFollowTheHero) {
  // One level here is the three regular platforms and the merge platform: 800 units from x -100.
  struct Case {
    float x;
    bool counting;
    const char* text;
    float fill;
    float thumb;
  };
  const Case cases[] = {
      {-50.0f, false, "0 mi", 50.0f / 800.0f, 30.0f + 380.0f * 50.0f / 800.0f},
      {-150.0f, false, "0 mi", 0.0f, 30.0f},            // behind the start: no miles, empty bar
      {300.0f, true, "0.00 mi", 0.5f, 30.0f + 190.0f},  // still counting down: the readout waits
      {300.0f, false, "1.5 mi", 0.5f, 30.0f + 190.0f},
      {2451.4f, false, "12.26 mi", 1.0f, 410.0f},       // beyond the level's stretch: full bar
  };
  for (const Case& c : cases) {
    showAt(c.x, c.counting);
    EXPECT_EQ(readout(), c.text) << c.x;
    EXPECT_NEAR(world.hud().bar->fillAmount(), c.fill, 1e-4f) << c.x;
    EXPECT_NEAR(thumbX(), c.thumb, 1e-3f) << c.x;
    EXPECT_NEAR(world.hud().getMiles(), std::max(0.0f, c.x / 200.0f), 1e-4f) << c.x;
  }
}

TEST_F(GameplayUIManagerTest, AfterTheRunEndsTheHudFreezesAndSpaceNoLongerPauses) {
  showAt(300.0f);
  world.manager().showGameOverPanel(true);
  marker.transform().setPosition({900.0f, 0.0f});
  world.engine().input().pressKey("Space");
  world.frames(1);
  EXPECT_EQ(readout(), "1.5 mi");
  EXPECT_FLOAT_EQ(world.hud().getMiles(), 1.5f);
  EXPECT_FALSE(world.hud().pausePopup->activeSelf());
}

TEST_F(GameplayUIManagerTest, PauseKeysAndFocusLossOpenThePanelDuringTheRun) {
  for (const char* key : {"Space", "Escape", "Controller Start"}) {
    world.engine().input().pressKey(key);
    world.frames(1);
    EXPECT_TRUE(world.hud().pausePopup->activeSelf()) << key;
    EXPECT_FLOAT_EQ(world.engine().time().timeScale(), 0.0f) << key;
    world.hud().pausePopup->setActive(false);
    world.engine().time().setTimeScale(1.0f);
    world.frames(1);
  }
  world.engine().applicationFocus(false);
  world.frames(1);
  EXPECT_TRUE(world.hud().pausePopup->activeSelf());
}

TEST_F(GameplayUIManagerTest, TheSnailButtonComesOnceWithTheFirstThemeThree) {
  PlatformManager& platforms = world.world.platforms();
  engine::GameObject& snail = world.hud().snailBtn->gameObject();
  platforms.currentPlatformID = 2;
  platforms.levelChanged.emit();
  world.frames(1);
  EXPECT_FALSE(snail.activeSelf());
  platforms.currentPlatformID = 3;
  platforms.levelChanged.emit();
  EXPECT_TRUE(snail.activeSelf());
  world.seconds(1.2f);
  EXPECT_NEAR(snail.transform().localScale().x, PowerUpButton::kRestScale, 1e-3f);
  // A later change to theme 3 neither hides nor animates it again.
  platforms.levelChanged.emit();
  world.frames(1);
  EXPECT_NEAR(snail.transform().localScale().x, PowerUpButton::kRestScale, 1e-3f);
  EXPECT_FALSE(world.engine().tweens().isTweening(snail));
}

TEST_F(GameplayUIManagerTest, LockingTheButtonsLeavesAHiddenSnailButtonAlone) {
  world.hud().freezPowerupBtns();
  EXPECT_TRUE(world.hud().magnetBtn->isFreez);
  EXPECT_TRUE(world.hud().shieldBtn->isFreez);
  EXPECT_FALSE(world.hud().snailBtn->isFreez);
}

TEST_F(GameplayUIManagerTest, TheHudMarksTheRunScreenActiveWhileItIsEnabled) {
  EXPECT_TRUE(GameDataManager::isGameplayActive);
  world.hud().gameObject().setActive(false);
  EXPECT_FALSE(GameDataManager::isGameplayActive);
}

}  // namespace
}  // namespace petrun::game
