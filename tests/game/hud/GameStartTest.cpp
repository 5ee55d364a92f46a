/*
 * Follows a run from its first frames through the countdown, for a live player without lives, a
 * practice player and a live player with lives. The checks cover the scene, the text shown, the
 * speed and the life count or journal, because a live run pays a life at the count and a practice
 * run does not.
 */
#include <gtest/gtest.h>

#include "HudFixture.h"
#include "engine/ui/Text.h"

namespace petrun::game {
namespace {

TEST(GameStart, ALiveRunWithoutALifeGoesBackToTheMenuWithTheLivesOfferAndEmptyPools) {
  test::HudWorld world;
  world.signIn(0);
  GameDataManager::localMagnet = 1;
  GameDataManager::localSnail = 2;
  world.frames(2);
  EXPECT_EQ(world.sceneName(), "Loader");
  EXPECT_EQ(GameDataManager::SceneToLoad, "MainMenu");
  EXPECT_TRUE(GameDataManager::showAutoLivePopup);
  EXPECT_EQ(GameDataManager::localMagnet + GameDataManager::localSnail + GameDataManager::localShield, 0);
}

TEST(GameStart, APracticeRunWithoutALifeCountsDownAndTakesNothing) {
  test::HudWorld world;
  world.signIn(0);
  GameDataManager::isPractice = true;
  world.frames(2);
  GameStart& start = *GameStart::instance();
  const std::pair<float, const char*> steps[] = {{0.0f, "1"}, {1.0f, "2"}, {2.0f, "3"}, {3.0f, "GO"}};
  float at = 0.0f;
  for (const auto& [second, text] : steps) {
    // Advances by the difference from the last sample, so the text is read at 0.05, 1.05, 2.05 and
    // 3.05 seconds, just after each change.
    world.seconds(second - at + 0.05f);
    at = second + 0.05f;
    EXPECT_EQ(start.txt->text(), text) << second;
    EXPECT_EQ(world.manager().speed, 0) << second;
  }
  // GO stays up for about a second while the speed is still 0; the run moves at roughly 4 seconds.
  world.seconds(1.0f);
  EXPECT_EQ(world.manager().speed, world.manager().initialSpeed);
  EXPECT_FALSE(start.gameObject().activeSelf());
  EXPECT_EQ(GameDataManager::GetLives(), 0);
  EXPECT_EQ(world.sceneName(), "Gameplay");
}

TEST(GameStart, ALiveRunJournalsItsLifeAtTheCountAndNeverWaitsForTheService) {
  test::HudWorld world;  // no web service at all
  world.signIn(2);
  world.frames(2);
  const auto entries = GameDataManager::journal().pendingFor("ann@example.com");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].kind, ChangeKind::SpendLife);
  EXPECT_EQ(entries[0].runId, world.manager().runId);
  EXPECT_EQ(GameDataManager::GetLives(), 1) << "shown spent at once";
  world.seconds(4.1f);
  EXPECT_EQ(world.manager().speed, world.manager().initialSpeed) << "the run started on the count";
  EXPECT_EQ(world.sceneName(), "Gameplay");
}

}  // namespace
}  // namespace petrun::game
