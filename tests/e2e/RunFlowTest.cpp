// Whole runs of the real petrun binary, from the countdown to the results and back to the menu,
// against a real petrun-service on loopback.
#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "game/hud/GameOver.h"
#include "game/hud/RunSubmission.h"
#include "game/net/ProfileSync.h"
#include "game/run/GameStart.h"
#include "game/run/GameplayManager.h"
#include "game/scenes/GameplayScene.h"
#include "game/state/MilesText.h"
#include "support/ProcessRun.h"
#include "support/SceneDumpJson.h"
#include "support/ServiceAppFixture.h"

namespace {
using petrun::game::GameDataManager;
using petrun::game::ProfileSync;
using petrun::game::RequestMethod;
using petrun::game::RequestOptions;
using petrun::test::dumpedText;

constexpr const char* kEmail = "ann@example.com";
// Script steps and dump lookups both append to this path, so the clicks and the figures read back
// refer to the same panel.
constexpr const char* kResults = "GameOverPanel/SafeArea/Panel";

// Each test sets up the account through the fixture's own client, plays the game as a separate
// process, then asks the service what that run changed. The two processes meet only through the
// files under dir and the service.
class RunFlow : public petrun::test::ServiceAppFixture {
 protected:
  /// The game's settings for the binary: the service's bases and its pinned key.
  std::filesystem::path writeConfig() {
    const nlohmann::json config{{"baseURLGS", serviceRoot() + "/api/v1/"},
                                {"baseURLAuth", serviceRoot() + "/api/v2/auth/"},
                                {"baseURLWithoutAuth", serviceRoot() + "/api/v2/"},
                                {"clientSecret", kSecret},
                                {"pinnedPublicKey", certificate.publicKeyHex()},
                                {"sslPinning", true}};
    petrun::engine::writeFileAtomically(dir / "config.json", config.dump());
    return dir / "config.json";
  }

  /// Plays the script with the stored profile of dir / "game"; fails the test on a failed script.
  void play(const std::string& script, std::vector<std::string> extra) {
    petrun::engine::writeFileAtomically(dir / "run.script", script);
    std::vector<std::string> command{PETRUN_BINARY, "--headless", "--data-dir", (dir / "game").string(), "--config",
                                     writeConfig().string(), "--script", (dir / "run.script").string(), "--scene",
                                     "Gameplay", "--seed", "7", "--max-frames", "20000", "--log-file",
                                     (dir / "game.log").string()};
    command.insert(command.end(), extra.begin(), extra.end());
    // A fatal assertion returns from play() alone, so the calling test carries on after a failed
    // script. The game's log is added to the message because the process output may not tell which
    // step failed.
    const auto result = petrun::test::runProcess(command);
    ASSERT_EQ(result.exitCode, 0) << result.output << petrun::engine::readTextFile(dir / "game.log").value_or("");
  }

  // A dump that was never written is parsed as an empty object, so the parser does not throw on a
  // missing file.
  nlohmann::json readDump(const std::string& name) {
    return nlohmann::json::parse(petrun::engine::readTextFile(dir / name).value_or("{}"));
  }

  /// Coins on the service for a first run: earned earlier, one magnet bought for 100 of them.
  void seedPlayerWithAMagnet() {
    // The order matters: the account must be signed in before its coins are granted, and the fetch
    // brings the 200 coins to the client before the purchase. Each settle() lets a request finish
    // before the next step relies on it.
    signIn(kEmail);
    grantCoins(kEmail, 200);
    ProfileSync::FetchPlayerData();
    settle();
    ProfileSync::BuyItem("magnet", 100);
    settle();
    // These values are the baseline for the tests below: 200 coins less the 100 spent leaves 100,
    // with one magnet and three lives.
    ASSERT_EQ(GameDataManager::GetInventoryCount("magnet"), 1);
    ASSERT_FLOAT_EQ(GameDataManager::GetCoins(), 100.0f);
    ASSERT_EQ(GameDataManager::GetLives(), 3);
  }
};

TEST_F(RunFlow, ALiveRunTakesALifeSpendsTheMagnetAndLeavesItsCoinsAndDistanceOnTheService) {
  seedPlayerWithAMagnet();
  const std::string results = kResults;
  // The last number of an expect step is its time limit, so "Text 2 10" waits up to 10 for the
  // text 2. The dump is taken while the new record popup is still open, before NextButton moves on
  // to PopupWin.
  play("expect-scene Gameplay 10\n"
       "expect-text Countdown/Text 2 10\n"
       "screenshot " + (dir / "countdown.png").string() + "\n"
       "expect-text Countdown/Text GO 5\n"
       "wait 1.2\n"
       "click GameplayUI/SafeArea/MagnetButton\n"
       "wait 0.5\n"
       "expect-text GameplayUI/SafeArea/MagnetButton/Badge/Count 0\n"
       "screenshot " + (dir / "magnet.png").string() + "\n"
       "key Escape\n"
       "expect-active PausePanel/SafeArea/Panel/PauseHolder 2\n"
       "screenshot " + (dir / "pause.png").string() + "\n"
       "key Escape\n"
       "expect-active GameOverPanel 120\n"
       "wait 1.5\n"
       "screenshot " + (dir / "record.png").string() + "\n"
       "dump " + (dir / "results.json").string() + "\n"
       "click " + results + "/PopupNewRecord/NextButton\n"
       "expect-active " + results + "/PopupWin 2\n"
       "wait 0.5\n"
       "screenshot " + (dir / "results.png").string() + "\n"
       "click " + results + "/PopupWin/QuitButton\n"
       "expect-scene MainMenu 10\n",
       {"--live-run"});

  const nlohmann::json dump = readDump("results.json");
  // The figure must start with a number, as std::stoi throws on other text.
  const int runCoins = std::stoi(dumpedText(dump, results + "/Figures/CoinsFigure/Value"));
  const std::string shownMiles = dumpedText(dump, results + "/Figures/Distance/Value");
  EXPECT_EQ(dumpedText(dump, results + "/Figures/PowerUps/Value"), "1");
  EXPECT_GT(runCoins, 0) << "the magnet gathers the coins ahead";

  // The fixture's client still holds the values from before the run, so it must fetch again before
  // they are compared. With 37 coins shown in the results, for example, the balance must be 137.
  ProfileSync::FetchPlayerData();
  settle();
  EXPECT_FLOAT_EQ(GameDataManager::GetCoins(), 100.0f + static_cast<float>(runCoins));
  EXPECT_EQ(GameDataManager::GetInventoryCount("magnet"), 0) << "the spent magnet reached the service";
  EXPECT_EQ(GameDataManager::GetLives(), 2);
  EXPECT_GT(GameDataManager::GetDistance(), 0.0f);
  // Both sides go through formatMiles, so the comparison is made at the precision the player sees
  // and is not upset by float rounding.
  EXPECT_EQ(shownMiles, petrun::game::formatMiles(GameDataManager::GetDistance())) << "the best is the run's miles";

  // The run was logged: a live run ranks its player on the leaderboard.
  std::pair<int64_t, std::string> board{0, ""};
  // The callback writes to board by reference, so settle() must run before board is read. Without
  // a reply the status stays 0 and the check for 200 fails.
  web->APIRequest("GS", "leaderboard/getTop100", RequestMethod::Get, {},
                  [&](const std::string& body, int64_t status) { board = {status, body}; }, nullptr,
                  RequestOptions::carrying(petrun::game::Auth::Game));
  settle();
  ASSERT_EQ(board.first, 200) << board.second;
  const auto ranked = nlohmann::json::parse(board.second)["leaderboardDataList"];
  // The size is asserted first because the next check indexes the first entry.
  ASSERT_EQ(ranked.size(), 1u) << board.second;
  EXPECT_EQ(petrun::game::formatMiles(ranked[0]["distance"].get<float>()), shownMiles);
}

// The badge shows 0 although the account owns a magnet, and the account must still hold its 100
// coins, three lives and one magnet afterwards.
TEST_F(RunFlow, APracticeRunOfASignedInPlayerTakesNothingAndCreditsNothing) {
  seedPlayerWithAMagnet();
  const std::string results = kResults;
  play("expect-scene Gameplay 10\n"
       "expect-text Countdown/Text GO 10\n"
       "expect-text GameplayUI/SafeArea/MagnetButton/Badge/Count 0 1\n"
       "expect-active GameOverPanel 120\n"
       "wait 1.5\n"
       "screenshot " + (dir / "practice.png").string() + "\n"
       "click " + results + "/PopupWinPractice/QuitButton\n"
       "expect-scene MainMenu 10\n",
       {});
  ProfileSync::FetchPlayerData();
  settle();
  EXPECT_FLOAT_EQ(GameDataManager::GetCoins(), 100.0f);
  EXPECT_EQ(GameDataManager::GetLives(), 3);
  EXPECT_EQ(GameDataManager::GetInventoryCount("magnet"), 1);
}

// Nobody signs in here, so the results must show PopupWinGuest, where the signed-in practice run
// gets PopupWinPractice. The meter text is quoted because it contains a space.
TEST_F(RunFlow, AGuestPracticeRunGoesFromTheCountdownToItsCardAndBackToTheMenu) {
  play("expect-scene Gameplay 10\n"
       "expect-text Countdown/Text 1 2\n"
       "expect-text GameplayUI/SafeArea/Meter/Text \"0.00 mi\" 1\n"
       "expect-text Countdown/Text GO 10\n"
       "expect-active GameOverPanel 120\n"
       "expect-active " + std::string(kResults) + "/PopupWinGuest 3\n"
       "wait 1\n"
       "screenshot " + (dir / "guest.png").string() + "\n"
       "click " + std::string(kResults) + "/PopupWinGuest/QuitButton\n"
       "expect-scene MainMenu 10\n",
       {});
}

}  // namespace

namespace {

/// The run scene in the fixture's own engine, the player signed in and, in a live run, its life
/// taken at the countdown.
class RunReportTest : public petrun::test::ServiceAppFixture {
 protected:
  void startRun() {
    signIn(kEmail);
    ProfileSync::FetchPlayerData();
    settle();
    engine.scenes().registerScene("Gameplay", [](petrun::engine::Scene& scene) {
      petrun::game::buildGameplayScene(scene, {.runFlow = true});
    });
    engine.scenes().loadScene("Gameplay");
    settle();
    // The service's clock has to move past the length of the run being reported: 3 s ahead covers
    // a run of 2 s.
    serviceClockAheadMs += 3'000;  // the run below lasts two seconds
    // This needs the GameStart instance that loading the scene creates. Dropping its pending calls
    // leaves the test to set the run's figures itself.
    petrun::game::GameStart::instance()->cancelInvoke();
    petrun::engine::GameObject& marker = engine.scenes().activeScene().createObject("Marker");
    marker.transform().setPosition({30.0f, 0.0f});  // 0.15 mi, plausible in 2 s
    // The manager keeps a plain pointer to a transform owned by the active scene, so it is valid
    // only while that scene stays loaded.
    petrun::game::GameplayManager::instance()->heroTransform = &marker.transform();
    engine.runFrames(1);
  }
  std::string leaderboard() {
    std::string body;
    web->APIRequest("GS", "leaderboard/getTop100", RequestMethod::Get, {},
                    [&](const std::string& reply, int64_t) { body = reply; }, nullptr,
                    RequestOptions::carrying(petrun::game::Auth::Game));
    settle();
    return body;
  }
};

TEST_F(RunReportTest, APracticeRunIsLoggedOnlyWhenItLastedTwoWholeSeconds) {
  // Set before startRun() so that the scene is already in practice mode when it loads.
  GameDataManager::isPractice = true;
  startRun();
  auto& manager = *petrun::game::GameplayManager::instance();
  // The two durations sit on either side of the limit: 1.9 is refused and 2.0 is accepted. The
  // refused call does not use up the run, since the next one still returns an id.
  manager.durationTime = 1.9f;
  EXPECT_EQ(petrun::game::submitRunResult(), "") << "1.9 s is not logged";
  manager.durationTime = 2.0f;
  const std::string logged = petrun::game::submitRunResult();
  ASSERT_FALSE(logged.empty());
  settle();
  EXPECT_EQ(courier->delivery(logged), petrun::game::Delivery::Acknowledged);
  EXPECT_EQ(petrun::game::submitRunResult(), "") << "a run's result is journaled once";
}

}  // namespace

namespace {

TEST_F(RunReportTest, ARejectedSessionAtTheResultsSendsThePlayerBackAndTheRunStillReachesTheAccount) {
  startRun();
  // The lost session sends the player to this scene, so the name must be registered; an empty
  // scene is enough.
  engine.scenes().registerScene("Loader", [](petrun::engine::Scene&) {});
  petrun::game::GameplayManager::instance()->pointsObs = 12;
  auto& tokens = *GameDataManager::playerAttributes->authData;
  // Both tokens are spoiled, so the client cannot recover by refreshing the access token.
  tokens.access_token = "revoked";
  tokens.refresh_token = "revoked";
  // Read before the results are shown, so that the 12 coins of the run appear as a rise of exactly
  // 1200 cents.
  const int64_t centsBefore = serviceCents(kEmail);
  petrun::game::GameplayManager::instance()->showGameOverPanel(true);
  for (int i = 0; i < 90; ++i) engine.runFrames(1);
  settle();
  EXPECT_EQ(engine.scenes().activeScene().name(), "Loader");
  EXPECT_EQ(GameDataManager::SceneToLoad, "MainMenu");
  EXPECT_TRUE(GameDataManager::autoKickUser);
  EXPECT_EQ(GameDataManager::GetEmail(), "") << "the refused sign-in was forgotten";
  // Never lost: the service took the life and the result before the sign-in was refused, or
  // they wait in the journal for the player's next sign-in.
  const bool taken = serviceCents(kEmail) == centsBefore + 1200;
  // The journal is looked up by the constant because the client has already forgotten the player's
  // email.
  const bool waiting = !GameDataManager::journal().pendingFor(kEmail).empty();
  // Inequality of two flags demands exactly one of them: both false would mean a lost result, both
  // true a credited run with entries still pending.
  EXPECT_NE(taken, waiting) << "taken " << taken << ", waiting " << waiting;
}

}  // namespace
