/*
 * Drives the hero with simulated key presses in practice runs and compares its height before and
 * after, covering which keys jump, how holding changes the jump, and what a pause does to a press.
 */
#include <gtest/gtest.h>

#include "HudFixture.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/run/Hero.h"

namespace petrun::game {
namespace {

TEST(DesktopControls, UpWAndTheControllersAJumpLikeAPress) {
  for (const std::string_view key : {std::string_view("Up"), std::string_view("W"), engine::Input::kControllerA}) {
    test::HudWorld world;
    GameDataManager::isPractice = true;
    world.seconds(1.0f);  // standing on the start platform while the count runs
    Hero& hero = *Hero::instance();
    const float standing = hero.transform().position().y;
    world.engine().input().pressKey(std::string(key));
    world.seconds(0.3f);
    EXPECT_GT(hero.transform().position().y, standing + 1.0f) << key;
    world.engine().input().releaseKey(key);
  }
}

TEST(DesktopControls, HoldingTheKeyJumpsFurtherThanATap) {
  // Indexed by the hold flag: 0 is the tap's peak, 1 the held key's.
  float peaks[2] = {0.0f, 0.0f};
  for (const bool hold : {false, true}) {
    test::HudWorld world;
    GameDataManager::isPractice = true;
    world.seconds(1.0f);
    Hero& hero = *Hero::instance();
    world.engine().input().pressKey("Up");
    // The tap is released before a frame has run, making it the shortest press possible.
    if (!hold) world.engine().input().releaseKey("Up");
    for (int frame = 0; frame < 60; ++frame) {
      world.frames(1);
      peaks[hold] = std::max(peaks[hold], hero.transform().position().y);
    }
    world.engine().input().releaseKey("Up");
  }
  EXPECT_GT(peaks[1], peaks[0] + 0.3f);
}

TEST(DesktopControls, KeysQueueNoJumpWhileThePanelHoldsTime) {
  test::HudWorld world;
  GameDataManager::isPractice = true;
  world.seconds(1.0f);
  world.hud().pauseBtnHandler();
  world.frames(2);
  Hero& hero = *Hero::instance();
  const float standing = hero.transform().position().y;
  world.engine().input().pressKey("Up");
  world.frames(10);
  world.engine().input().releaseKey("Up");
  // Time is restarted directly, without the panel's own handler. A jump left over from the paused
  // press would show within 0.3 seconds, as the first test expects a rise above 1 unit by then.
  world.engine().time().setTimeScale(1.0f);
  world.seconds(0.3f);
  EXPECT_NEAR(hero.transform().position().y, standing, 0.05f);
}

}  // namespace
}  // namespace petrun::game
