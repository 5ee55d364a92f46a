/*
 * Ends runs in a small game world and checks what the game-over panel shows, records and leads to.
 * Each test shapes the profile, runs the first frames, ends the run through the manager and waits
 * for the popup before reading its cards. Where distance or the saved result matters, a marker
 * object stands in for the hero, so the test decides how far the run went. The panel also writes
 * the result to the journal, handles a refused session and changes the scene on leaving.
 */
#include <gtest/gtest.h>

#include "HudFixture.h"
#include "engine/device/UrlOpener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/hud/GameOver.h"

namespace petrun::game {
namespace {

TEST(GameOverCards, EachKindOfRunSeesItsOwnCard) {
  struct Case {
    const char* name;
    bool signedIn;
    bool practice;
    float bestMiles;
    float runX;  ///< the hero's x at the end
    const char* card;
  };
  // A run ending at x 400 is 400 / 200 = 2 miles. A best of 1.5 is beaten and one of 5 is not; a
  // best of exactly 2 stays an ordinary win, since a record has to exceed the old figure.
  const Case cases[] = {
      {"guest", false, true, 0.0f, 400.0f, "PopupWinGuest"},
      {"practice", true, true, 0.0f, 400.0f, "PopupWinPractice"},
      {"live", true, false, 5.0f, 400.0f, "PopupWin"},
      {"equal best", true, false, 2.0f, 400.0f, "PopupWin"},
      {"new record", true, false, 1.5f, 400.0f, "PopupNewRecord"},
  };
  for (const Case& c : cases) {
    test::HudWorld world;
    if (c.signedIn) world.signIn(3);
    GameDataManager::GetPlayerData().distance = c.bestMiles;
    GameDataManager::isPractice = c.practice;
    world.frames(2);
    world.holdCountdown();
    engine::GameObject& marker = world.world.scene().createObject("Marker");
    marker.transform().setPosition({c.runX, 0.0f});
    world.manager().heroTransform = &marker.transform();
    // Puts the countdown at its end by hand, since holdCountdown cancelled it; until then the
    // distance readout does not follow the hero.
    GameStart::instance()->tick = GameStart::kStartTick;
    world.manager().pointsObs = 9;
    // The HUD needs this frame to take in the marker's position, because its distance freezes once
    // the run is over.
    world.frames(1);
    world.manager().showGameOverPanel(true);
    world.seconds(1.2f);
    engine::GameObject* panel = world.hud().gameoverPopup;
    ASSERT_TRUE(panel->activeSelf()) << c.name;
    GameOver& over = *panel->getComponent<GameOver>();
    for (engine::GameObject* card : {over.popupWin, over.popupNewRecord, over.popupWinGuest, over.popupWinPractice}) {
      EXPECT_EQ(card->activeSelf(), card->name() == c.card) << c.name << ": " << card->name();
    }
    EXPECT_EQ(over.distanceValue->text(), "2 mi") << c.name;
    EXPECT_EQ(over.levelValue->text(), "1") << c.name;
    EXPECT_EQ(over.coinsValue->text(), "9") << c.name;
    // Converted to std::string so that the text is compared and not the two pointers.
    if (std::string(c.card) == "PopupNewRecord") {
      EXPECT_EQ(over.previousDistance->text(), "1.5 mi");
      // The record card leads on to the ordinary win card instead of closing the panel.
      over.nextBtnHandler();
      EXPECT_TRUE(over.popupWin->activeSelf());
      EXPECT_FALSE(over.popupNewRecord->activeSelf());
    }
  }
}

TEST(GameOverResult, TheResultIsJournaledAsThePanelOpensAndTheCardSaysItIsKeptUntilTheServiceHasIt) {
  test::HudWorld world;
  world.signIn(3);
  world.frames(2);
  world.holdCountdown();
  engine::GameObject& marker = world.world.scene().createObject("Marker");
  marker.transform().setPosition({300.0f, 0.0f});
  world.manager().heroTransform = &marker.transform();
  GameStart::instance()->tick = GameStart::kStartTick;
  world.manager().pointsObs = 12;
  // The fraction is dropped, not rounded: 40.7 seconds are journaled as 40. The marker at x 300
  // gives the 1.5 miles.
  world.manager().durationTime = 40.7f;
  world.frames(1);
  world.manager().showGameOverPanel(true);
  world.seconds(1.2f);
  GameOver& over = *world.hud().gameoverPopup->getComponent<GameOver>();
  const auto entries = GameDataManager::journal().pendingFor("ann@example.com");
  ASSERT_EQ(entries.size(), 2u) << "the life spent at the countdown, then the result";
  const JournalEntry& result = entries[1];
  EXPECT_EQ(result.kind, ChangeKind::RunResult);
  EXPECT_EQ(result.runId, world.manager().runId);
  EXPECT_EQ(result.run, (RunFigures{.coins = 12, .level = 1, .miles = 1.5f, .durationSeconds = 40.0f}));
  over.nextBtnHandler();
  EXPECT_EQ(over.saveNote->text(), GameOver::kKept) << "no service here: the run waits on this device";
  // Switching the panel off and on enables it a second time, and the journal must still hold two
  // entries.
  over.gameObject().setActive(false);
  over.gameObject().setActive(true);
  EXPECT_EQ(GameDataManager::journal().pendingFor("ann@example.com").size(), 2u) << "opened again, journaled once";
}

TEST(GameOverCards, AnOutdatedAppSeesTheUpdateCardAloneWithTheStoreLink) {
  // The refusal comes after the run's card is up (a live run, a new record), or before it is.
  for (const bool beforeTheCards : {false, true}) {
    for (const float best : {5.0f, 0.5f}) {
      SCOPED_TRACE(std::string(beforeTheCards ? "refused first, " : "card first, ") + (best > 1 ? "live" : "new record"));
      test::HudWorld world;
      Settings settings;
      settings.storeLinkURL = "https://store.example.com/petrun";
      // Binds the game data again with settings that carry the store link. This comes before
      // signIn, which writes to the loaded profile.
      GameDataManager::bind({world.world.dir.path(), &world.engine().resources(), &world.world.log, &world.engine().preferences(), settings});
      GameDataManager::EnsureLoaded();
      engine::RecordingUrlOpener browser;
      world.engine().services().provide<engine::UrlOpener>(&browser);
      world.signIn(3);
      GameDataManager::GetPlayerData().distance = best;
      world.frames(2);
      world.holdCountdown();
      world.manager().showGameOverPanel(true);
      // At 1.0 second the run's card is not up yet and at 1.2 it is, so the two waits place the
      // refusal on either side of that moment.
      world.seconds(beforeTheCards ? 1.0f : 1.2f);
      GameOver& over = *world.hud().gameoverPopup->getComponent<GameOver>();
      over.onSessionRejected(true);
      world.frames(2);
      for (engine::GameObject* card : {over.popupWin, over.popupNewRecord, over.popupWinGuest, over.popupWinPractice, over.badgeIcon}) {
        EXPECT_FALSE(card->activeSelf()) << card->name();
      }
      ASSERT_TRUE(over.versionUpdatePopup->activeInHierarchy());
      over.versionUpdatePopup->findChild("UpdateButton")->getComponent<engine::Button>()->click();
      EXPECT_EQ(browser.opened(), std::vector<std::string>{"https://store.example.com/petrun"});
      // The service registry holds a plain pointer to the local browser, which is destroyed before
      // the world, so it is withdrawn first.
      world.engine().services().provide<engine::UrlOpener>(nullptr);
    }
  }
}

TEST(GameOverLeaving, QuitGoesToTheMenuAndRestartToAFreshRunBothWithoutThePools) {
  for (const bool quit : {true, false}) {
    test::HudWorld world;
    GameDataManager::isPractice = true;
    world.frames(2);
    world.manager().showGameOverPanel(true);
    world.seconds(1.2f);
    // Starts above zero so that the later check proves the pool was emptied.
    GameDataManager::localShield = 3;
    GameOver& over = *world.hud().gameoverPopup->getComponent<GameOver>();
    quit ? over.onQuit() : over.onRestart();
    world.frames(1);
    // Quitting passes through the loader scene, which is told to open the menu; restarting loads
    // the run scene directly.
    EXPECT_EQ(world.sceneName(), quit ? "Loader" : "Gameplay");
    EXPECT_EQ(GameDataManager::localShield, 0);
    if (quit) {
      EXPECT_EQ(GameDataManager::SceneToLoad, "MainMenu");
      EXPECT_FALSE(GameDataManager::isPractice);
    }
  }
}

}  // namespace
}  // namespace petrun::game
