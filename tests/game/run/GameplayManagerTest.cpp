/*
 * Drives the run's manager through speed upgrades, the snail and the end of a run, and checks
 * speed, live state, run time and signals. The tests set its public fields and call its methods
 * directly, then step frames where an effect depends on time. Each starts from a fresh world that
 * has already run two frames, which count towards its run time.
 */
#include <gtest/gtest.h>

#include "RunFixture.h"

namespace petrun::game {
namespace {

class GameplayManagerTest : public testing::Test {
 protected:
  test::RunWorld world;
  void SetUp() override { world.frames(2); }
};

// A starting speed and environment change count, the number of upgrades to apply, and the speed
// expected afterwards.
struct UpgradeCase {
  int speed;
  int environmentChanges;
  int upgrades;
  int expected;
};

class SpeedUpgrade : public GameplayManagerTest, public testing::WithParamInterface<UpgradeCase> {};

TEST_P(SpeedUpgrade, RaisesByTheEnvironmentsStepUntilTwenty) {
  const UpgradeCase c = GetParam();
  world.manager().speed = c.speed;
  world.platforms().enviromentCount = c.environmentChanges;
  for (int i = 0; i < c.upgrades; ++i) world.manager().speedUpgrade();
  EXPECT_EQ(world.manager().speed, c.expected);
}

// Change counts 0, 1, 2 and 3 give steps of 1, 3, 2 and 1. The limit is tested before adding, so
// 19 may overshoot to 22, while 18 with two steps of 2 reaches 20 and ignores the second.
INSTANTIATE_TEST_SUITE_P(Table, SpeedUpgrade,
                         testing::Values(UpgradeCase{19, 1, 1, 22}, UpgradeCase{19, 1, 2, 22}, UpgradeCase{20, 1, 1, 20},
                                         UpgradeCase{20, 0, 3, 20}, UpgradeCase{10, 0, 1, 11}, UpgradeCase{10, 2, 1, 12},
                                         UpgradeCase{10, 3, 1, 11}, UpgradeCase{18, 2, 2, 20}));

TEST_F(GameplayManagerTest, SnailRestoresTheSavedSpeedAndLosesUpgradesMadeMeanwhile) {
  auto& m = world.manager();
  m.speed = 15;
  m.activateSnail(true);
  EXPECT_EQ(m.speed, 10);
  // No environment change has been counted, so the step is 1 and the slowed speed goes from 10 to
  // 11. Ending the snail writes back the saved 15 over it.
  m.speedUpgrade();
  EXPECT_EQ(m.speed, 11);
  m.activateSnail(false);
  EXPECT_EQ(m.speed, 15);
  EXPECT_EQ(m.powerUpConsumCount, 1);
}

TEST_F(GameplayManagerTest, DeathDuringTheSnailLeavesTheRunStopped) {
  auto& m = world.manager();
  m.speed = 15;
  m.activateSnail(true);
  m.showGameOverPanel(true);
  EXPECT_EQ(m.speed, 0);
  EXPECT_FALSE(m.gameplayState);
  // Frames pass to show that nothing restores the saved 15 after the death.
  world.frames(30);
  EXPECT_EQ(world.manager().speed, 0);
}

TEST_F(GameplayManagerTest, DurationGrowsOnlyWhileLiveAndMoving) {
  auto& m = world.manager();
  world.frames(60);
  const float running = m.durationTime;
  // Two setup frames plus these 60 make 62; the tolerance is slightly more than one frame.
  EXPECT_NEAR(running, 62.0f / 60.0f, 0.02f);
  // The run is still live here, so the standstill alone must stop the clock.
  m.speed = 0;
  world.frames(30);
  EXPECT_FLOAT_EQ(m.durationTime, running);
  m.speed = 10;
  m.showGameOverPanel(true);
  world.frames(30);
  EXPECT_FLOAT_EQ(m.durationTime, running);
}

TEST_F(GameplayManagerTest, RunEndIsRaisedAtOnceAndResultsAreDueOneSecondLater) {
  GameplayManager& m = world.manager();
  int ended = 0, due = 0;
  // Starts at a value the handler would not store, and reading the speed inside the handler proves
  // it was already 0 when the signal was raised.
  int speedSeenAtEnd = -1;
  engine::Connection endConnection = m.runEnded.connect([&] {
    ++ended;
    speedSeenAtEnd = m.speed;
  });
  engine::Connection dueConnection = m.gameOverDue.connect([&] { ++due; });
  m.showGameOverPanel(true);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(speedSeenAtEnd, 0);
  // 55 frames fall short of one second and 65 lie past it, which brackets the delay without
  // depending on an exact frame.
  world.frames(55);
  EXPECT_EQ(due, 0);
  world.frames(10);
  EXPECT_EQ(due, 1);
  // The scene stays: the results panel takes over from here.
  EXPECT_EQ(GameplayManager::instance(), &m);
  EXPECT_FALSE(m.gameplayState);
}

}  // namespace
}  // namespace petrun::game
