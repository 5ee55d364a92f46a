// Scripted journeys of the real petrun binary through the main menu against a real petrun-service
// on loopback: sign-in with the mailed code, the name, the shop, the lives offers, practice and
// live runs, signing out and in, restarts, a guest.
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <set>
#include <regex>
#include <thread>

#include <nlohmann/json.hpp>

#include "api/ServiceApp.h"
#include "engine/services/FileIO.h"
#include "engine/services/Resources.h"
#include "protocol/TokenText.h"
#include "storage/SqliteDatabase.h"
#include "storage/Storage.h"
#include "support/ProcessRun.h"
#include "support/SceneDumpJson.h"
#include "support/TempDir.h"
#include "support/LoopbackServiceOptions.h"
#include "support/TestCertificate.h"

namespace {
using petrun::engine::readTextFile;
using petrun::engine::writeFileAtomically;
using petrun::protocol::maskToken;
using petrun::test::dumpedObject;
using petrun::test::dumpedText;

// The service and the game's settings.json both get this value, and the search for secrets in logs
// and files starts its list with it.
constexpr const char* kSecret = "e2e-client-secret-0123456789abcd";
// The address is the key of the seeded player and also names the outbox file that the sign-in
// scripts read the code from.
constexpr const char* kEmail = "zoe@example.com";

// Wall time of this process. It leaves out serviceAheadMs, so players are seeded at the real time
// even when a test moves the service's clock.
int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Runs the game as a child process and the service on a thread of the test process; the two meet
// over loopback and in the files of one temporary folder. A test seeds the player, sets
// serviceConfig and gameSettings, calls startService, which writes the settings.json that play
// needs, and then plays scripts and reads their dumps. Plays that name the same data folder share
// its files, so a second play acts as a restart of the game.
class MenuJourneys : public ::testing::Test {
 protected:
  // Runs after a failed assertion too. The thread has to be joined before the members are
  // destroyed, because destroying a joinable std::thread terminates the whole test program.
  void TearDown() override { stopService(); }

  std::string database() const { return (dir / "service.sqlite").string(); }

  /// Creates the player on the service before the game ever saw it: its coins, lives and name
  /// (a player without one is asked for it at sign-in).
  void seedPlayer(int64_t coins, int64_t lives, std::optional<std::string> name = std::nullopt) {
    petrun::service::Storage storage(std::make_unique<petrun::service::SqliteDatabaseFactory>(database()), 1);
    storage.transaction(true, [&](petrun::service::StorageSession& session) {
      // The player is looked up by address first, and the result is the key for reading the
      // profile. The lives go in with that call, while coins and name are set on the profile and
      // saved in the same transaction.
      auto profile = *session.profile(session.playerForEmail(kEmail, nowMs(), lives));
      // The service keeps hundredths of a coin: 400 coins are stored as 40,000.
      profile.coinsCents = coins * 100;
      profile.name = name;
      session.saveProfile(profile);
    });
  }

  petrun::service::Profile storedProfile() {
    // The service is shut down before its database is opened here. A test that wants to play on
    // afterwards has to call startService again.
    stopService();
    petrun::service::Storage storage(std::make_unique<petrun::service::SqliteDatabaseFactory>(database()), 1);
    return storage.transaction(false, [&](petrun::service::StorageSession& session) {
      // The 3 does not replace the lives of a player who is already stored: the first journey
      // expects to read 2 through this call.
      return *session.profile(session.playerForEmail(kEmail, nowMs(), 3));
    });
  }

  void startService() {
    // The database path stays the same for the whole test, so a service started a second time
    // finds the players of the first.
    petrun::service::ServiceOptions options =
        petrun::test::loopbackServiceOptions(dir.path(), database(), certificate, resources, kSecret);
    // The configuration is taken over at this moment, so a change to serviceConfig has to come
    // before the start.
    options.config = serviceConfig;
    // The offset is read at each call of the clock, so a test can let time pass for a service that
    // is already running. It is atomic because the test thread changes it while the service may be
    // reading it.
    options.clock = [this] { return petrun::service::systemMillis() + serviceAheadMs.load(); };
    service = std::make_unique<petrun::service::ServiceApp>(std::move(options), serviceLog);
    // Port 0 lets the system choose a free port, so parallel test runs don't collide. The number
    // is known only after binding, which is why the settings file is written further down.
    ASSERT_TRUE(service->bind("127.0.0.1", 0));
    // serve() occupies its thread until stop() is called, and the loop below holds the test back
    // until the service reports that it is running.
    serving = std::thread([this] { service->serve(); });
    while (!service->running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string root = "https://127.0.0.1:" + std::to_string(service->port());
    nlohmann::json settings = gameSettings;
    // These entries win over equal keys from gameSettings, while others such as appVersion stay.
    // The pinned key comes from the same certificate the service was given, so the game's pinning
    // is exercised as well.
    settings.update({{"baseURLGS", root + "/api/v1/"},
                     {"baseURLAuth", root + "/api/v2/auth/"},
                     {"baseURLWithoutAuth", root + "/api/v2/"},
                     {"clientSecret", kSecret},
                     {"pinnedPublicKey", certificate.publicKeyHex()},
                     {"sslPinning", true}});
    // A restarted service may have another port, so the file is written anew with each start. A
    // game reads it through --config in play().
    writeFileAtomically(dir / "settings.json", settings.dump());
  }

  void stopService() {
    // Makes a second call harmless, as when TearDown follows storedProfile, and covers a test that
    // started no service.
    if (!service) return;
    // The order matters: stop() lets serve() return, join() waits for that, and only then is the
    // object destroyed that the thread was using.
    service->stop();
    serving.join();
    service.reset();
  }

  /// Plays a script in the game; the script's paths may use {OUT} for the test folder.
  /// `extra` are further command-line arguments.
  petrun::test::ProcessResult play(std::string script, const std::string& dataDir = "data",
                                   const std::vector<std::string>& extra = {}) {
    // The braces are escaped because a regular expression would otherwise read them as a repeat
    // count.
    script = std::regex_replace(script, std::regex("\\{OUT\\}"), dir.path().string());
    writeFileAtomically(dir / "journey.script", script);
    // The exit code and the output of this process are what the tests check first. The script file
    // is overwritten by the next play, but dumps keep their own names.
    std::vector<std::string> command{PETRUN_BINARY, "--headless", "--data-dir", (dir / dataDir).string(), "--config",
                                     (dir / "settings.json").string(), "--script", (dir / "journey.script").string(),
                                     "--max-frames", "20000"};
    // Further arguments go last, after the fixed ones. A caller who wants them has to name the
    // data folder too, since that parameter comes first.
    command.insert(command.end(), extra.begin(), extra.end());
    return petrun::test::runProcess(command);
  }

  // A file that was not written gives JSON null, whereas text that is no valid JSON throws. Tests
  // therefore check the game's exit code before they read its dumps.
  nlohmann::json dump(const std::string& file) { return nlohmann::json::parse(readTextFile(dir / file).value_or("null")); }

  // Declared first and so destroyed last: the folder outlives the service and the thread that work
  // in it.
  petrun::test::TempDir dir;
  petrun::test::TestCertificate certificate;
  petrun::engine::Resources resources{PETRUN_RESOURCE_DIR};
  // Stands before the service in the class and so outlives it. The secrets test hooks a sink of
  // its own into this log.
  petrun::service::ServiceLog serviceLog;
  /// The service's configuration and further game settings, as a test sets them before startService.
  petrun::service::ServiceConfig serviceConfig;
  /// How far the service's clock runs ahead of the real one (time that passed, as it sees it).
  std::atomic<int64_t> serviceAheadMs{0};
  // Merged beneath the connection entries in startService; a test may assign a whole new object.
  nlohmann::json gameSettings = nlohmann::json::object();
  std::unique_ptr<petrun::service::ServiceApp> service;
  std::thread serving;
};

/// The values of the profile file's tokens ("AuthToken", "access_token", "refresh_token"), at any depth.
void collectTokens(const nlohmann::json& json, std::set<std::string>& tokens) {
  // Ends the recursion. It is needed because items() on a plain value yields that value itself
  // once, so a string would be visited again without end.
  if (!json.is_object() && !json.is_array()) return;
  for (const auto& [key, value] : json.items()) {
    // Tokens that are null are passed over, as a signed-out profile may have them. The set merges
    // equal values, so its size counts different tokens.
    if (value.is_string() && (key == "AuthToken" || key == "access_token" || key == "refresh_token")) {
      tokens.insert(value.get<std::string>());
    }
    collectTokens(value, tokens);
  }
}

/// Where `secret` shows in `text` in the clear: in full or by its first 16 characters (a masked
/// form keeps only 4). A secret of digits only counts where no digit is next to it, so that a
/// timestamp that happens to hold the same digits is not taken for it. Empty when nowhere.
std::string clearSecretIn(const std::string& text, const std::string& secret) {
  // A shorter secret is searched for in full: substr stops at the end, so a six-character code
  // stays six characters long.
  const std::string probe = secret.substr(0, 16);
  // The parameter is an unsigned char because isdigit is undefined for negative values, which a
  // plain char can hold.
  const bool digits = std::all_of(secret.begin(), secret.end(), [](unsigned char c) { return std::isdigit(c); });
  // A rejected hit doesn't end the search. It goes on one character later, so overlapping
  // occurrences are found too.
  for (size_t at = text.find(probe); at != std::string::npos; at = text.find(probe, at + 1)) {
    const auto digitAt = [&](size_t i) { return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); };
    // With the code 123456, the text "1712345678" is skipped because a 7 stands before the match,
    // while "code=123456." counts. The test for at > 0 keeps at - 1 from wrapping around at the
    // start of the text.
    if (digits && ((at > 0 && digitAt(at - 1)) || digitAt(at + probe.size()))) continue;
    // The excerpt starts up to 40 characters before the hit. For a six-digit code found at 100 it
    // runs from 60 over 86 characters, which leaves 40 on either side; near the start of the text
    // it begins at 0.
    const size_t from = at < 40 ? 0 : at - 40;
    return text.substr(from, probe.size() + 80);
  }
  return "";
}

/// Signs in from the login panel with the code from the outbox, until `path` shows `text`.
std::string signInUntil(const std::string& path, const std::string& text) {
  // Yields only script lines, to be joined with others before play() gets them. The code is read
  // from the file when the game reaches that step, after the request has been sent. The text goes
  // in without quotes, so one with spaces has to bring its own, as the other scripts do.
  return "expect-active Canvas/LoginPanel 10\n"
         "type Canvas/LoginPanel/Window/Email " + std::string(kEmail) + "\n"
         "click Canvas/LoginPanel/Window/SendButton\n"
         "type Canvas/OTPPanel/Window/Code @file:outbox/" + kEmail + ".txt\n"
         "click Canvas/OTPPanel/Window/SubmitButton\n"
         "expect-text " + path + " " + text + " 10\n";
}

/// The same, up to the shown balance.
std::string signInScript(const std::string& coins) { return signInUntil("Canvas/SafeArea/Coins/Text", coins); }

TEST_F(MenuJourneys, ANewPlayerSignsInNamesThemselvesShopsPlaysBothRunsSignsOutAndIsSignedInAgainAtTheNextStart) {
  // The amounts are chosen for the journey: two lives leave room for just one purchase, so the
  // next is refused, and 400 - 150 - 150 leaves 100, enough for the magnet but not for another
  // shield. Without a name the player gets the name panel.
  seedPlayer(400, 2);
  startService();
  const std::string code = "Canvas/OTPPanel/Window/";
  const std::string shop = "Canvas/ShopUIPanel/Window/";
  const std::string lives = "Canvas/PurchaseLivesPanel/Window/";
  const std::string results = "GameOverPanel/SafeArea/Panel/";
  // One process goes through the whole first session. The wrong code comes first, and the six
  // Backspace presses remove its six zeros before the right one is typed. Each dump is taken at
  // the point whose state is checked below, because later steps change the balance, the lives and
  // the open panels.
  const auto first = play(
      "expect-scene MainMenu 10\n"
      "expect-active Canvas/LoginPanel\n"
      "type Canvas/LoginPanel/Window/Email " + std::string(kEmail) + "\n"
      "click Canvas/LoginPanel/Window/SendButton\n"
      "expect-active Canvas/OTPPanel 10\n"
      "expect-text " + code + "Countdown \"Code Expires in 02:00\"\n"
      "type " + code + "Code 000000\n"
      "click " + code + "SubmitButton\n"
      "expect-text MesgBar/SafeArea/Bar/Holder/Text \"Authenicate code may be wrong or expired\" 10\n"
      "expect-text " + code + "SubmitButton/Label Submit\n"
      "click " + code + "Code\n"
      "key Backspace\nkey Backspace\nkey Backspace\nkey Backspace\nkey Backspace\nkey Backspace\n"
      "type " + code + "Code @file:outbox/" + kEmail + ".txt\n"
      "click " + code + "SubmitButton\n"
      "expect-active Canvas/UserNamePanel 10\n"
      "type Canvas/UserNamePanel/Window/NameInput Zoe_1\n"
      "click Canvas/UserNamePanel/Window/SaveButton\n"
      "expect-text Canvas/SafeArea/NamePlate/Text Zoe_1 10\n"
      "expect-text Canvas/SafeArea/Coins/Text 400 5\n"
      "expect-text Canvas/SafeArea/LivesGadget/Heart/CountText 2\n"
      "wait 4\n"  // the message bar over the top of the screen slides away
      "click Canvas/SafeArea/LifeBtn\n"
      "expect-active Canvas/PurchaseLivesPanel\n"
      "wait 1.5\n"
      "dump {OUT}/lives.json\n"
      "click " + lives + "Offer1/BuyButton\n"
      "expect-text " + lives + "Heart/LifeText 3 10\n"
      "expect-text " + lives + "TimerText \"Full \"\n"
      "wait 4\n"
      "click " + lives + "Offer1/BuyButton\n"
      "expect-text MesgBar/SafeArea/Bar/Holder/Text \"You can only have three LIVES at a time\"\n"
      "click " + lives + "CloseButton\n"
      "expect-text Canvas/SafeArea/LivesGadget/TimerText \"Full \"\n"
      "click Canvas/SafeArea/LifeBtn\n"
      "wait 0.5\n"
      "expect-text Canvas/SafeArea/Coins/Text 250 5\n"
      "click Canvas/SafeArea/ShopBtn\n"
      "expect-text " + shop + "Items/Item0/Name Magnet\n"
      "expect-text " + shop + "Items/Item1/Name Shield\n"
      "expect-text " + shop + "Items/Item2/Name Snail\n"
      "click " + shop + "Items/Item1/BuyButton\n"
      "expect-text " + shop + "Owned/Shield/Count 1 10\n"
      "expect-text " + shop + "Coins/Text 100 10\n"
      "wait 1\n"
      "dump {OUT}/shop.json\n"
      "click " + shop + "CloseButton\n"
      "expect-text Canvas/SafeArea/Coins/Text 100 5\n"
      // A practice run costs and earns nothing.
      "click Canvas/SafeArea/PracticeBtn\n"
      "expect-scene Gameplay 10\n"
      "expect-active GameOverPanel 120\n"
      "click " + results + "PopupWinPractice/QuitButton\n"
      "expect-scene MainMenu 10\n"
      "expect-text Canvas/SafeArea/Coins/Text 100 10\n"
      "expect-text Canvas/SafeArea/LivesGadget/Heart/CountText 3\n"
      // A live run takes a life; its coins and distance reach the service.
      "click Canvas/SafeArea/PlayButton\n"
      "expect-scene Gameplay 10\n"
      "expect-active GameOverPanel 120\n"
      "wait 1.5\n"
      "dump {OUT}/results.json\n"
      "click " + results + "PopupNewRecord/NextButton\n"
      "click " + results + "PopupWin/QuitButton\n"
      "expect-scene MainMenu 10\n"
      "expect-text Canvas/SafeArea/LivesGadget/Heart/CountText 2 10\n"
      "wait 1.5\n"
      "dump {OUT}/after-run.json\n"
      // Signing out through the settings, and back in.
      "click Canvas/SafeArea/SettingBtn\n"
      "expect-active Canvas/SettingUIPanel/Window/LogoutBtn\n"
      "click Canvas/SettingUIPanel/Window/LogoutBtn\n"
      "expect-active Canvas/LoginPanel 15\n"
      "expect-active Canvas/SafeArea/LoginBtn\n"
      "wait 4\n" +
      signInUntil("Canvas/SafeArea/NamePlate/Text", "Zoe_1") +
      "expect-text Canvas/SafeArea/LivesGadget/Heart/CountText 2\n"
      "click Canvas/SafeArea/Heroes/TavikButton\n"
      "wait 1\n"
      "dump {OUT}/signed-in-again.json\n"
      "quit\n");
  // Checked before the dumps, which a script that stopped early may not have written; the game's
  // output then tells where it stopped.
  ASSERT_EQ(first.exitCode, 0) << first.output;

  const auto livesDump = dump("lives.json");
  // The dump was taken with two lives, before the purchase, so the timer still counts down to the
  // next life instead of showing "Full ".
  EXPECT_TRUE(std::regex_match(dumpedText(livesDump, lives + "TimerText"), std::regex("\\d\\d hr \\d\\d min \\d\\d sec")))
      << dumpedText(livesDump, lives + "TimerText");
  const auto shopDump = dump("shop.json");
  const std::string rows = shop + "Items/Item";
  // Orange is expected where the balance covers the price: 100 coins are enough for the magnet but
  // not for the shield at 150.
  const std::vector<std::pair<std::string, std::string>> looks = {
      {"0", "button_orange"}, {"1", "button_gray"}, {"2", "button_gray"}};  // 100 coins left: magnet costs 100
  for (const auto& [row, sprite] : looks) {
    const nlohmann::json* button = dumpedObject(shopDump, rows + row + "/BuyButton");
    ASSERT_NE(button, nullptr) << row;
    EXPECT_EQ((*button)["sprite"], sprite) << "row " << row;
  }
  // What the run earns is not fixed in the test, so it is read from the results panel and carried
  // into the sums below. With 37 coins the menu has to show 137 and the database 13,700.
  const int runCoins = std::stoi(dumpedText(dump("results.json"), results + "Figures/CoinsFigure/Value"));
  const auto afterRun = dump("after-run.json");
  // The live run has just taken the third life, so the countdown has to lie between 00:10:00 and
  // 00:19:59. The menu writes it in another form than the lives panel does.
  EXPECT_TRUE(std::regex_match(dumpedText(afterRun, "Canvas/SafeArea/LivesGadget/TimerText"), std::regex("00:1\\d:\\d\\d")))
      << "the countdown to the next life: " << dumpedText(afterRun, "Canvas/SafeArea/LivesGadget/TimerText");
  EXPECT_EQ(dumpedText(afterRun, "Canvas/SafeArea/Coins/Text"), std::to_string(100 + runCoins));
  // The same balance after signing out and in shows that the coins were kept by the service and
  // not only on the screen.
  EXPECT_EQ(dumpedText(dump("signed-in-again.json"), "Canvas/SafeArea/Coins/Text"), std::to_string(100 + runCoins));

  // This stops the service, so the checks read what was really stored; the restart further down
  // needs a new startService.
  auto profile = storedProfile();
  EXPECT_EQ(profile.coinsCents, (100 + runCoins) * 100) << "150 for the life, 150 for the shield, the live run's coins";
  // Two at the start, one bought, one taken by the live run; the practice run took none.
  EXPECT_EQ(profile.lives, 2);
  EXPECT_EQ(profile.inventory.shield, 1);
  EXPECT_EQ(profile.inventory.magnet, 0);
  EXPECT_EQ(profile.name, "Zoe_1");
  EXPECT_GT(profile.distance, 0.0);

  // A restart: the stored player is signed in again, even with an access token that has expired.
  auto stored = nlohmann::json::parse(readTextFile(dir / "data" / "PlayerData.JSON").value());
  // Only the access token is spoiled. The refresh token stays good, so the game can renew the
  // session without the login panel.
  stored["data"]["access_token"] = "expired-access-token";
  writeFileAtomically(dir / "data" / "PlayerData.JSON", stored.dump());
  startService();
  // No sign-in steps here: name, coins and lives have to appear by themselves, and the hero picked
  // at the end of the first session has to be selected still.
  const auto second = play(
      "expect-scene MainMenu 10\n"
      "expect-text Canvas/SafeArea/Coins/Text " + std::to_string(100 + runCoins) + " 10\n"
      "expect-text Canvas/SafeArea/NamePlate/Text Zoe_1\n"
      "expect-text Canvas/SafeArea/LivesGadget/Heart/CountText 2\n"
      "expect-active Canvas/SafeArea/Hero/Tavik\n"
      "expect-active Canvas/SafeArea/Heroes/TavikButton/Tick\n"
      "expect-text Canvas/SafeArea/Heroes/TavikButton/ChoiceBar/Choice SELECTED\n"
      "dump {OUT}/restart.json\n"
      "click Canvas/SafeArea/PlayButton\n"
      "expect-scene Gameplay 10\n"
      "quit\n");
  ASSERT_EQ(second.exitCode, 0) << second.output;
  const auto restart = dump("restart.json");
  EXPECT_FALSE(restart["state"]["isPractice"].get<bool>());
  const nlohmann::json* namePanel = dumpedObject(restart, "Canvas/UserNamePanel");
  ASSERT_NE(namePanel, nullptr);
  EXPECT_FALSE((*namePanel)["activeSelf"].get<bool>()) << "a named player is not asked again";
  // Read again from the disk after the game has quit, since the game itself has to have replaced
  // the spoiled token.
  const auto renewed = nlohmann::json::parse(readTextFile(dir / "data" / "PlayerData.JSON").value());
  EXPECT_NE(renewed["data"]["access_token"], "expired-access-token") << "the session check renewed the tokens";
}

TEST_F(MenuJourneys, ANewAppVersionForgetsTheStoredPlayerWhoSignsInAgain) {
  seedPlayer(70, 3, "Zoe");
  startService();
  ASSERT_EQ(play(signInScript("70") + "quit\n").exitCode, 0);

  auto preferences = nlohmann::json::parse(readTextFile(dir / "data" / "preferences.json").value());
  // Makes sure that the 0.9.0 written next really differs from the version the game records.
  EXPECT_EQ(preferences["version"]["text"], "1.0.0");
  preferences["version"]["text"] = "0.9.0";
  writeFileAtomically(dir / "data" / "preferences.json", preferences.dump());
  // The script opens by waiting for the login panel, which is itself the proof that the stored
  // player was forgotten: a kept sign-in would fail at that first step.
  const auto again = play(signInScript("70") +
                          "click Canvas/SafeArea/LifeBtn\n"
                          "wait 0.5\n"
                          "dump {OUT}/full.json\n"
                          "quit\n");
  ASSERT_EQ(again.exitCode, 0) << again.output;
  const auto full = dump("full.json");
  const nlohmann::json* livesPanel = dumpedObject(full, "Canvas/PurchaseLivesPanel");
  // Tells a panel that isn't in the dump from one that is there and closed; only the second may
  // pass.
  ASSERT_NE(livesPanel, nullptr);
  EXPECT_FALSE((*livesPanel)["activeSelf"].get<bool>()) << "three lives: the lives button opens nothing";
}

TEST_F(MenuJourneys, ASessionTheServiceNoLongerKnowsSignsThePlayerOutAndBackIn) {
  // The player has no name, but these scripts wait only for the balance and leave the name panel
  // alone.
  seedPlayer(70, 3);
  startService();
  ASSERT_EQ(play(signInScript("70") + "quit\n").exitCode, 0);
  auto stored = nlohmann::json::parse(readTextFile(dir / "data" / "PlayerData.JSON").value());
  // Both tokens are replaced, unlike in the restart of the first journey, so there is nothing left
  // to renew the session with. The assignment swaps the whole "data" object.
  stored["data"] = {{"access_token", "forgotten-access"}, {"refresh_token", "forgotten-refresh"}};
  writeFileAtomically(dir / "data" / "PlayerData.JSON", stored.dump());
  // The sign-out and the new sign-in happen in one process. The balance has to drop to 0 in
  // between, so the 70 at the end comes from the new session.
  const auto result = play(
      "expect-text MesgBar/SafeArea/Bar/Holder/Text \"Session Expired\" 10\n"
      "expect-active Canvas/SafeArea/LoginBtn\n"
      "expect-text Canvas/SafeArea/Coins/Text 0\n"
      "wait 4\n" +
      signInScript("70") + "quit\n");
  ASSERT_EQ(result.exitCode, 0) << result.output;
}

TEST_F(MenuJourneys, AnAppBelowTheServicesMinimumOffersTheUpdateOverTheSignInPanel) {
  // The app calls itself 1.1, which is below both the minimum of 1.2 and the current 1.3. The
  // values have to be set before startService, which takes them over.
  serviceConfig.minVersion["android"] = "1.2";
  serviceConfig.currentVersion["android"] = "1.3";
  gameSettings = {{"appVersion", "1.1"}, {"storeLinkURL", ""}};  // no store page opens from a test
  startService();
  // The popup has to open twice, at the start and again after the request for a code, so it is
  // closed in between; otherwise the second check would find the first popup.
  const auto result = play(
      "expect-active Canvas/UpdatePopup 10\n"  // general/version names 1.3
      "click Canvas/UpdatePopup/Window/CloseButton\n"
      "type Canvas/LoginPanel/Window/Email " + std::string(kEmail) + "\n"
      "click Canvas/LoginPanel/Window/SendButton\n"
      "expect-active Canvas/UpdatePopup 10\n"  // the code request is refused as outdated
      "click Canvas/UpdatePopup/Window/UpdateButton\n"
      "click Canvas/UpdatePopup/Window/CloseButton\n"
      "dump {OUT}/outdated.json\n"
      "quit\n");
  ASSERT_EQ(result.exitCode, 0) << result.output;
  // The exit code alone wouldn't show that the button did anything. With an empty store address,
  // this line in the output is its visible effect.
  EXPECT_NE(result.output.find("No address is set for this page"), std::string::npos) << "the update button was pressed";
  const auto outdated = dump("outdated.json");
  // The refused request has to leave the player at the login panel, without going on to the code
  // panel, and the closed popup must stay closed.
  for (const auto& [path, active] : std::vector<std::pair<std::string, bool>>{
           {"Canvas/LoginPanel", true}, {"Canvas/OTPPanel", false}, {"Canvas/UpdatePopup", false}}) {
    const nlohmann::json* object = dumpedObject(outdated, path);
    ASSERT_NE(object, nullptr) << path;
    EXPECT_EQ((*object)["activeSelf"].get<bool>(), active) << path;
  }
  EXPECT_EQ(readTextFile(dir / "outbox" / (std::string(kEmail) + ".txt")), std::nullopt) << "no code for an outdated app";
}

TEST_F(MenuJourneys, AGuestPlaysAPracticeRunWithoutAnAccount) {
  // No player is seeded, because a guest needs none; the service still has to be started for the
  // settings file.
  startService();
  const auto guest = play(
      "expect-active Canvas/LoginPanel 10\n"
      "click Canvas/LoginPanel/Window/GuestButton\n"
      "expect-text Canvas/SafeArea/NamePlate/Text Guest\n"
      "click Canvas/SafeArea/LifeBtn\n"
      "expect-text MesgBar/SafeArea/Bar/Holder/Text \"Please login to use this feature\"\n"
      "dump {OUT}/guest.json\n"
      "click Canvas/SafeArea/PlayButton\n"
      "expect-scene Gameplay 10\n"
      "dump {OUT}/run.json\n"
      "quit\n");
  ASSERT_EQ(guest.exitCode, 0) << guest.output;
  const auto menu = dump("guest.json");
  // The objects have to be present but switched off, so a renamed path fails the test instead of
  // passing as hidden.
  for (const char* hidden : {"Canvas/SafeArea/PracticeBtn", "Canvas/SafeArea/LivesGadget"}) {
    const nlohmann::json* object = dumpedObject(menu, hidden);
    ASSERT_NE(object, nullptr) << hidden;
    EXPECT_FALSE((*object)["activeSelf"].get<bool>()) << hidden;
  }
  const auto run = dump("run.json");
  // The same PlayButton starts a live run for a signed-in player; for a guest it has to lead to
  // practice.
  EXPECT_TRUE(run["state"]["isPractice"].get<bool>());
  EXPECT_TRUE(run["state"]["isGuest"].get<bool>());
  EXPECT_EQ(readTextFile(dir / "outbox" / (std::string(kEmail) + ".txt")), std::nullopt) << "no request for a code";
}

TEST_F(MenuJourneys, NoSecretOfAWholeJourneyIsLeftInTheClearInALogOrInTheGamesFiles) {
  // 5200 less the 150 for the shield gives the 5050 that the scripts wait for.
  seedPlayer(5200, 3, "Zoe");
  startService();
  // The log may call the sink from the service's threads, so lines are appended under a lock.
  std::mutex serviceLinesMutex;
  std::string serviceLines;
  // The sink refers to local variables of this test, so it has to be removed before they go out of
  // scope.
  const int sink = serviceLog.log().addSink([&](petrun::common::LogLevel, std::string_view line) {
    const std::lock_guard lock(serviceLinesMutex);
    serviceLines.append(line).append("\n");
  });
  // The list grows along the journey by the mailed code and each set of tokens. Replaced tokens
  // stay in it, so the final search covers old ones too.
  std::set<std::string> secrets{kSecret};
  std::string gameOutput;
  std::filesystem::create_directories(dir / "dumps");
  // Has to be called while the player is signed in, as the tokens are read from the profile file
  // at that moment.
  const auto tokensNow = [&](const char* when) {
    const auto profile = readTextFile(dir / "data" / "PlayerData.JSON");
    ASSERT_TRUE(profile) << when;
    std::set<std::string> tokens;
    collectTokens(nlohmann::json::parse(*profile), tokens);
    // Without this count, a token stored under another name would silently drop out of the search,
    // and the test would pass without looking for it.
    EXPECT_EQ(tokens.size(), 3u) << when << ": the game token, the access and the refresh token";
    secrets.insert(tokens.begin(), tokens.end());
  };
  const auto journey = [&](const std::string& script) {
    // The plays share one data folder, so each journey goes on from the session of the one before.
    // The log file lies beside that folder and is added to the search by itself.
    const auto result = play(script + "quit\n", "data", {"--log-file", (dir / "game.log").string()});
    gameOutput += result.output;
    ASSERT_EQ(result.exitCode, 0) << result.output;
  };
  const std::string shop = "Canvas/ShopUIPanel/Window/";
  const std::string results = "GameOverPanel/SafeArea/Panel/";
  const std::string claim = "Canvas/ClaimPanel/Window/";

  // Signing in and a purchase.
  journey(signInScript("5200") +
          "wait 4\n"
          "click Canvas/SafeArea/ShopBtn\n"
          "click " + shop + "Items/Item1/BuyButton\n"
          "expect-text " + shop + "Owned/Shield/Count 1 10\n"
          "click " + shop + "CloseButton\n"
          "expect-text Canvas/SafeArea/Coins/Text 5050 5\n"
          "dump {OUT}/dumps/signed-in.json\n");
  const auto code = readTextFile(dir / "outbox" / (std::string(kEmail) + ".txt"));
  ASSERT_TRUE(code);
  // The code is the first six characters of the file; whatever follows would keep the search from
  // matching the bare code.
  secrets.insert(code->substr(0, 6));
  tokensNow("after signing in");

  // A restart with an access token the service refuses (the tokens are renewed), a live run and the claim.
  auto stored = nlohmann::json::parse(readTextFile(dir / "data" / "PlayerData.JSON").value());
  // The service refuses this token, so the renewal and its requests are part of what gets logged
  // and searched.
  stored["data"]["access_token"] = "refused-access-token";
  writeFileAtomically(dir / "data" / "PlayerData.JSON", stored.dump());
  // Renewal, live run and claim fall into one session, so the tokens gathered afterwards are the
  // renewed ones.
  journey("expect-text Canvas/SafeArea/Coins/Text 5050 10\n"
          "click Canvas/SafeArea/PlayButton\n"
          "expect-scene Gameplay 10\n"
          "expect-active GameOverPanel 120\n"
          "wait 1.5\n"
          "dump {OUT}/dumps/results.json\n"
          "click " + results + "PopupNewRecord/NextButton\n"
          "click " + results + "PopupWin/QuitButton\n"
          "expect-scene MainMenu 10\n"
          "wait 1.5\n"
          "click Canvas/SafeArea/ClaimBtn\n"
          "expect-active Canvas/ClaimPanel\n"
          "click " + claim + "ClaimButton\n"
          "expect-text " + claim + "CoinText 0 10\n"
          "click " + claim + "CloseButton\n"
          "dump {OUT}/dumps/claimed.json\n");
  tokensNow("after the claim");
  // tokensNow gathers what the file holds, so the spoiled token would be in the list if the game
  // had kept it.
  EXPECT_EQ(secrets.count("refused-access-token"), 0u) << "the session check renewed the tokens";

  // Signing out through the settings.
  journey("expect-active Canvas/SafeArea/SettingBtn 10\n"
          "wait 1\n"
          "click Canvas/SafeArea/SettingBtn\n"
          "expect-active Canvas/SettingUIPanel/Window/LogoutBtn\n"
          "click Canvas/SettingUIPanel/Window/LogoutBtn\n"
          "expect-active Canvas/LoginPanel 15\n"
          "dump {OUT}/dumps/signed-out.json\n");
  // The menu opened after signing out keeps an empty profile: no address and no token of the old session.
  if (const auto left = readTextFile(dir / "data" / "PlayerData.JSON")) {
    // Reached only if there is a profile file; its absence is accepted as signed out too.
    const auto profile = nlohmann::json::parse(*left);
    std::set<std::string> tokens;
    collectTokens(profile, tokens);
    EXPECT_TRUE(tokens.empty() && profile["email"].is_null()) << *left;
  }
  // The order matters: once the service has stopped and the log is flushed, no further line is
  // expected, the sink can go, and serviceLines can be read without the lock.
  stopService();
  serviceLog.flush();
  serviceLog.log().removeSink(sink);

  std::vector<std::pair<std::string, std::string>> texts{{"the game's output", gameOutput},
                                                          {"the service's log", serviceLines}};
  // The search has to follow the signing out, because PlayerData.JSON rightly holds the tokens
  // during a session. The outbox and settings.json are left out, since they have to contain the
  // code and the client secret.
  for (const auto& folder : {dir / "data", dir / "dumps"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      if (entry.is_regular_file()) texts.emplace_back(entry.path().string(), readTextFile(entry.path()).value_or(""));
    }
  }
  const std::string gameLog = readTextFile(dir / "game.log").value_or("");
  // A search in an empty text finds nothing and would pass, so both logs first have to prove that
  // they recorded something.
  ASSERT_NE(gameLog.find("started"), std::string::npos) << "the game logged to its file";
  ASSERT_NE(serviceLines.find("login"), std::string::npos) << "the service logged the journey's requests";
  texts.emplace_back("the game's log file", gameLog);
  texts.emplace_back("the service's database", readTextFile(dir / "service.sqlite").value_or(""));
  for (const auto& secret : secrets) {
    for (const auto& [where, text] : texts) {
      // An EXPECT lets the loops go on, so one run reports each pair of secret and text that
      // fails, with the excerpt around the hit.
      EXPECT_EQ(clearSecretIn(text, secret), "") << maskToken(secret) << " in " << where;
    }
  }
}

/// Journeys with access and game tokens that live 3 s, so that they run out as a player's do.
class ShortTokenJourneys : public MenuJourneys {
 protected:
  // The lifetimes are set before the service starts, since it takes its configuration over then.
  // The sign-in leaves a profile with tokens in the data folder, so each test begins as a restart
  // of a signed-in player. If it fails, the test body is skipped.
  void SetUp() override {
    serviceConfig.accessTtlMs = 3'000;
    serviceConfig.gameTokenTtlMs = 3'000;
    seedPlayer(70, 3, "Zoe");
    startService();
    ASSERT_EQ(play(signInScript("70") + "quit\n").exitCode, 0);
  }
  std::string message(const nlohmann::json& dump) const {
    // The message bar is listed under "persistent" in a dump, apart from the scene's own objects.
    // Wrapping that list as "objects" lets the ordinary lookup find it.
    return dumpedText(nlohmann::json{{"objects", dump["persistent"]}}, "MesgBar/SafeArea/Bar/Holder/Text");
  }
  static bool active(const nlohmann::json& dump, const std::string& path) {
    const nlohmann::json* object = dumpedObject(dump, path);
    // Takes the state in the hierarchy, so an object under a switched-off parent counts as
    // inactive. One that isn't in the dump does too, so a mistyped path would pass an
    // EXPECT_FALSE.
    return object != nullptr && (*object)["activeInHierarchy"].get<bool>();
  }
  nlohmann::json storedTokens() { return gameProfile()["data"]; }
  // Reads the disk at each call, so values taken before and after a play can be compared. It
  // throws if the file doesn't exist.
  nlohmann::json gameProfile() { return nlohmann::json::parse(readTextFile(dir / "data" / "PlayerData.JSON").value()); }
};

TEST_F(ShortTokenJourneys, AFocusChangeRightAfterTheStartKeepsThePlayerSignedIn) {
  const auto before = storedTokens();
  // 4 s is more than the 3 s the tokens live, so the service sees them as expired without any real
  // waiting; the game's own clock isn't moved.
  serviceAheadMs += 4'000;  // the tokens ran out while the game was closed
  // The focus changes come right after the name shows, so they fall close to the session check.
  // The wait gives the answers time to arrive before the dump.
  const auto result = play(
      "expect-scene MainMenu 10\n"
      "expect-text Canvas/SafeArea/NamePlate/Text Zoe 10\n"  // the menu has started: its session check is out
      "focus lost\n"
      "focus gained\n"
      "wait 3\n"
      "dump {OUT}/focus.json\n"
      "quit\n");
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const auto focus = dump("focus.json");
  EXPECT_NE(message(focus), "Session Expired");
  EXPECT_FALSE(active(focus, "Canvas/LoginPanel"));
  EXPECT_EQ(dumpedText(focus, "Canvas/SafeArea/Coins/Text"), "70");
  // A changed refresh token proves that a renewal took place, and that the player didn't stay
  // signed in merely because nothing was checked.
  EXPECT_NE(storedTokens()["refresh_token"], before["refresh_token"]) << "renewed";
  // Signing out clears the address in this file, so finding it here means that the session was
  // kept.
  EXPECT_EQ(gameProfile()["email"], kEmail);
}

TEST_F(ShortTokenJourneys, APlayerWhoIdlesPastTheTokensLifeThenPlaysAPracticeRunSeesNoTokenErrorAndStaysSignedIn) {
  const std::string results = "GameOverPanel/SafeArea/Panel/";
  // At the pace of the clock: the seconds of idling are real ones, and the tokens run out meanwhile.
  const auto result = play(
      "expect-scene MainMenu 10\n"
      "expect-text Canvas/SafeArea/NamePlate/Text Zoe 10\n"
      "wait 4\n"
      "click Canvas/SafeArea/PracticeBtn\n"
      "expect-scene Gameplay 10\n"
      "expect-active GameOverPanel 120\n"
      "wait 3\n"
      "dump {OUT}/results.json\n"
      "click " + results + "PopupWinPractice/QuitButton\n"
      "expect-scene MainMenu 10\n"
      "expect-text Canvas/SafeArea/NamePlate/Text Zoe 10\n"
      "wait 2\n"
      "dump {OUT}/back.json\n"
      "quit\n",
      "data", {"--paced", "--window", "480x270"});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  // Shows that the case really arose; without this line the checks below could pass because no
  // token had expired.
  EXPECT_NE(result.output.find("Token Expired lets call for new token"), std::string::npos)
      << "the run's report met an expired game token";
  for (const char* file : {"results.json", "back.json"}) {
    const auto shown = dump(file);
    // Stricter than the focus test: the message bar has to be empty, not merely free of "Session
    // Expired".
    EXPECT_EQ(message(shown), "") << file << ": nothing to tell the player";
    EXPECT_FALSE(active(shown, "Canvas/LoginPanel")) << file;
  }
  EXPECT_EQ(gameProfile()["email"], kEmail);
}

TEST_F(ShortTokenJourneys, TwentySecondsAwayFromTheCodePanelTakeTwentySecondsOffTheCodesTwoMinutes) {
  // Signed out first; the address is typed with a space before it.
  auto stored = nlohmann::json::parse(readTextFile(dir / "data" / "PlayerData.JSON").value());
  // Without an address the game starts at the login panel, even though SetUp signed the player in.
  stored["email"] = nullptr;
  writeFileAtomically(dir / "data" / "PlayerData.JSON", stored.dump());
  const std::string code = "Canvas/OTPPanel/Window/";
  // The outbox file is read under the address without the leading space, so the space has to be
  // dropped before the code is mailed. Signing in at the end shows that the code still works after
  // the time away.
  const auto result = play(
      "expect-active Canvas/LoginPanel 10\n"
      "type Canvas/LoginPanel/Window/Email \" " + std::string(kEmail) + "\"\n"
      "click Canvas/LoginPanel/Window/SendButton\n"
      "expect-active Canvas/OTPPanel 10\n"
      "expect-text " + code + "Countdown \"Code Expires in 02:00\"\n"
      "focus lost\n"
      "wait 20\n"
      "focus gained\n"
      "wait 0.5\n"
      "dump {OUT}/back.json\n"
      "type " + code + "Code @file:outbox/" + kEmail + ".txt\n"
      "click " + code + "SubmitButton\n"
      "expect-text Canvas/SafeArea/NamePlate/Text Zoe 10\n"
      "quit\n",
      "data", {"--paced", "--window", "480x270"});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const std::string countdown = dumpedText(dump("back.json"), code + "Countdown");
  std::smatch shown;
  // The pattern takes 01:00 to 01:59 only, so a countdown that lost more than a minute fails here
  // already.
  ASSERT_TRUE(std::regex_match(countdown, shown, std::regex("Code Expires in 01:(\\d\\d)"))) << countdown;
  // A display of 01:38 gives 60 + 38 = 98 seconds.
  const int left = 60 + std::stoi(shown[1]);
  // 120 - 20 leaves 100 at most, and the other steps may use up to 5 s. Time counted twice would
  // give about 80 and fail here; time not counted at all would give nearly 120 and fail the upper
  // limit.
  EXPECT_GE(left, 95) << countdown << ": 20 s away count once";
  EXPECT_LE(left, 100) << countdown;
}

TEST_F(ShortTokenJourneys, DamagedPreferencesOrAWrongTypedProfileMemberKeepTheSignInAndTheHero) {
  ASSERT_EQ(play("expect-text Canvas/SafeArea/NamePlate/Text Zoe 10\n"
                 "wait 1\n"
                 "quit\n")
                .exitCode,
            0);
  // The second hero, chosen as the stored profile keeps it (a click here could land while the
  // start-up's busy indicator still catches presses on a slow machine).
  auto chosen = nlohmann::json::parse(readTextFile(dir / "data" / "PlayerData.JSON").value());
  // Heroes are counted from 0, so 1 is the second one, Tavik, whom the scripts below look for.
  chosen["selectedPlayer"] = 1;
  writeFileAtomically(dir / "data" / "PlayerData.JSON", chosen.dump());
  struct Damage {
    const char* name;
    std::function<void()> apply;
  };
  // Each damage is applied just before its own play, not when the list is built. The second has to
  // parse the stored profile, which works because the first touches only the preferences.
  const std::vector<Damage> damages = {
      {"preferences that are no JSON", [this] { writeFileAtomically(dir / "data" / "preferences.json", "{\"version\": {\"te"); }},
      {"a profile member of the wrong type",
       [this] {
         auto stored = nlohmann::json::parse(readTextFile(dir / "data" / "PlayerData.JSON").value());
         // The text stands where a number belongs, in the nested "PlayerData" object; the address
         // and the tokens beside it stay intact and have to survive.
         stored["PlayerData"]["lives"] = "three";
         writeFileAtomically(dir / "data" / "PlayerData.JSON", stored.dump());
       }},
  };
  for (const Damage& damage : damages) {
    // Names the damage in failure messages, which would otherwise be the same for both rounds.
    SCOPED_TRACE(damage.name);
    damage.apply();
    // The menu has to show the seeded 3 lives in both rounds, also when the stored count is
    // unreadable, and Tavik as the hero.
    const auto result = play(
        "expect-scene MainMenu 10\n"
        "expect-text Canvas/SafeArea/NamePlate/Text Zoe 10\n"
        "expect-text Canvas/SafeArea/LivesGadget/Heart/CountText 3 10\n"
        "expect-active Canvas/SafeArea/Hero/Tavik\n"
        "dump {OUT}/kept.json\n"
        "quit\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // Checked apart from the name, as an open login panel would mean that the sign-in was lost.
    EXPECT_FALSE(active(dump("kept.json"), "Canvas/LoginPanel"));
    EXPECT_EQ(gameProfile()["email"], kEmail);
  }
}

}  // namespace
