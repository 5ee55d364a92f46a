/*
 * Plays a run in a simulated gameplay world, opens the pause popup through the HUD and checks what
 * pausing, resuming, restarting and leaving do to the time scale, the loaded scene and the
 * journal. The run mode and the picked-up power-ups are statics of GameDataManager, so the mode is
 * set before the first frames run. From there a test holds the countdown, presses pause, runs a
 * frame and calls the panel's handlers.
 */
#include <gtest/gtest.h>

#include "HudFixture.h"
#include "engine/services/Preferences.h"
#include "engine/ui/Image.h"
#include "game/hud/PauseUIPanel.h"

namespace petrun::game {
namespace {

class PauseUIPanelTest : public testing::Test {
 protected:
  void start(bool practice) {
    if (!practice) world.signIn(3);
    GameDataManager::isPractice = practice;
    world.frames(2);
    world.holdCountdown();
  }
  // The frame after the press lets the popup start before its component is used. The popup must
  // carry a PauseUIPanel, because the pointer is followed unchecked.
  PauseUIPanel& open() {
    world.hud().pauseBtnHandler();
    world.frames(1);
    return *world.hud().pausePopup->getComponent<PauseUIPanel>();
  }

  test::HudWorld world;
};

TEST_F(PauseUIPanelTest, ResumeBringsBackTheTimeScaleFoundWhenThePanelOpened) {
  start(true);
  // Half speed rather than 1, so that a panel which simply reset the scale to 1 on resume would
  // fail here.
  world.engine().time().setTimeScale(0.5f);
  PauseUIPanel& pause = open();
  EXPECT_FLOAT_EQ(world.engine().time().timeScale(), 0.0f);
  pause.onResume();
  EXPECT_FLOAT_EQ(world.engine().time().timeScale(), 0.5f);
  world.seconds(0.5f);
  EXPECT_FALSE(world.hud().pausePopup->activeSelf()) << "the panel closes itself";
}

TEST_F(PauseUIPanelTest, EscapeResumesAndStepsBackFromTheConfirmation) {
  start(false);
  PauseUIPanel& pause = open();
  pause.onQuit();
  EXPECT_TRUE(pause.AlertHolder->activeSelf());
  // The first Escape goes back from the confirmation to the pause view, the second resumes the
  // run. The frame after the press lets the panel read the key.
  world.engine().input().pressKey("Escape");
  world.frames(1);
  EXPECT_TRUE(pause.PauseHolder->activeSelf());
  EXPECT_FALSE(pause.AlertHolder->activeSelf());
  world.engine().input().pressKey("Escape");
  world.frames(1);
  EXPECT_FLOAT_EQ(world.engine().time().timeScale(), 1.0f);
}

TEST(PauseUIPanelLeaving, LeavingCreditsALiveRunButNotAPracticeRun) {
  struct Case {
    bool practice;
    bool confirmationFirst;
    bool credited;
  };
  for (const Case c : {Case{true, false, false}, Case{false, true, true}}) {
    test::HudWorld fresh;
    if (!c.practice) fresh.signIn(3);
    GameDataManager::isPractice = c.practice;
    fresh.frames(2);
    fresh.holdCountdown();
    fresh.manager().pointsObs = 7;
    GameDataManager::localShield = 2;
    fresh.hud().pauseBtnHandler();
    fresh.frames(1);
    PauseUIPanel& pause = *fresh.hud().pausePopup->getComponent<PauseUIPanel>();
    pause.onQuit();
    // A practice run leaves on onQuit alone, while a live run waits at the alert until
    // onProceedToHome.
    EXPECT_EQ(pause.AlertHolder->activeSelf(), c.confirmationFirst);
    if (c.confirmationFirst) pause.onProceedToHome();
    fresh.frames(1);
    EXPECT_EQ(fresh.sceneName(), "Loader");
    EXPECT_EQ(GameDataManager::SceneToLoad, "MainMenu");
    const auto results = GameDataManager::journal().pendingFor("ann@example.com");
    // ASSERT instead of EXPECT, since the block below reads results[1] and must not run on a
    // shorter list.
    ASSERT_EQ(results.size(), c.credited ? 2u : 0u) << "the life, then the run's result";
    if (c.credited) {
      EXPECT_EQ(results[1].kind, petrun::game::ChangeKind::RunResult);
      EXPECT_EQ(results[1].run.coins, 7);
      EXPECT_FALSE(results[1].run.practice);
      EXPECT_EQ(results[1].runId, results[0].runId) << "the result belongs to the run whose life it spent";
    }
    EXPECT_EQ(GameDataManager::localShield, 0);
    EXPECT_FALSE(GameDataManager::isPractice);
    EXPECT_FLOAT_EQ(fresh.engine().time().timeScale(), 1.0f);
  }
}

TEST_F(PauseUIPanelTest, RestartStartsAFreshRunWithoutThePickedUpPowerUps) {
  start(true);
  GameDataManager::localMagnet = 2;
  open().onRestart();
  world.frames(1);
  EXPECT_EQ(world.sceneName(), "Gameplay");
  EXPECT_EQ(GameDataManager::localMagnet, 0);
  EXPECT_FLOAT_EQ(world.engine().time().timeScale(), 1.0f);
}

TEST_F(PauseUIPanelTest, TheSwitchesToggleTheirPreferencesAndIcons) {
  start(true);
  PauseUIPanel& pause = open();
  engine::Preferences& prefs = world.engine().preferences();
  pause.OnSoundBtnClicked();
  // The preference holds 1 for switched off and 0 for switched on. An untouched one counts as on,
  // which is why the first click writes 1.
  EXPECT_EQ(prefs.getInt(GameDataManager::soundTogglePrefKey), 1);
  EXPECT_EQ(pause.SoundImage->sprite(), "icon_sound_off");
  pause.OnSoundBtnClicked();
  EXPECT_EQ(prefs.getInt(GameDataManager::soundTogglePrefKey), 0);
  EXPECT_EQ(pause.SoundImage->sprite(), "icon_sound_on");
  pause.OnVibrationBtnClicked();
  EXPECT_EQ(prefs.getInt(GameDataManager::vibrationKey), 1);
  EXPECT_EQ(pause.VibrationImage->sprite(), "icon_vibration_off");
}

}  // namespace
}  // namespace petrun::game
