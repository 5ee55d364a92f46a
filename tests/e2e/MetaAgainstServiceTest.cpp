// The main menu's meta panels against a real petrun-service: the leaderboard, the reward claim,
// the name entry, the settings' logout and the version check, driven through their controls.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/device/UrlOpener.h"
#include "engine/device/WebView.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/meta/LeaderBoardUIPanel.h"
#include "game/net/ProfileSync.h"
#include "game/scenes/MetaPanels.h"
#include "game/scenes/UiBuild.h"
#include "game/state/GameDataManager.h"
#include "support/ServiceAppFixture.h"

namespace {

using petrun::engine::GameObject;
using petrun::game::GameDataManager;
using petrun::game::ProfileSync;

// The fixture owns browser and webViews and lends them to the engine by pointer for one test.
// panels stays unfilled until buildPanels runs, so a test calls that before it opens or clicks a
// panel.
class MetaAgainstService : public petrun::test::ServiceAppFixture {
 protected:
  // These two versions give the tests their cases: the app bound as 1.3 in SetUp is current, while
  // the 1.1 of the last test lies below the minimum of 1.2 as well as below the current version.
  void configure(petrun::service::ServiceConfig& config) override {
    config.minVersion["android"] = "1.2";
    config.currentVersion["android"] = "1.3";
  }
  void SetUp() override {
    ServiceAppFixture::SetUp();
    auto settings = gameSettings();
    settings.appVersion = "1.3";
    bindGame(settings);
    engine.services().provide<petrun::engine::UrlOpener>(&browser);
    engine.services().provide<petrun::engine::WebViewFactory>(&webViews);
    // Stands in for the real scene and only counts its loads, so a logout test can tell that the
    // game went back to it exactly once.
    engine.scenes().registerScene("Loader", [this](petrun::engine::Scene&) { ++loaderLoads; });
  }
  void TearDown() override {
    // Both objects are members of this class and are destroyed before those of the base class, so
    // the engine has to let go of the pointers first or it would keep them dangling.
    engine.services().provide<petrun::engine::UrlOpener>(nullptr);
    engine.services().provide<petrun::engine::WebViewFactory>(nullptr);
    ServiceAppFixture::TearDown();
  }

  /// The panels under a menu canvas, with the version check answered.
  void buildPanels() {
    // The frame comes before settle so that the panels can start their version check; settle then
    // lets the answer arrive.
    panels = petrun::game::buildMetaPanels(petrun::game::ui_build::canvas(engine.scenes().activeScene(), "Canvas"));
    engine.runFrames(1);
    settle();
  }
  void open(GameObject* panel) {
    panel->setActive(true);
    engine.runFrames(1);
    settle();
  }
  void click(GameObject* panel, const std::string& path) {
    // The path must name an existing object with a Button, as neither lookup is checked for null.
    panel->findChild(path)->getComponent<petrun::engine::Button>()->click();
    settle();
  }
  static std::string text(GameObject* panel, const std::string& path) {
    // A missing object or one without a Text gives a marker that holds the path. A comparison then
    // fails with, say, "<no text at Window/Rank>" instead of crashing on a null pointer.
    GameObject* object = panel->findChild(path);
    const auto* shown = object != nullptr ? object->getComponent<petrun::engine::Text>() : nullptr;
    return shown != nullptr ? shown->text() : "<no text at " + path + ">";
  }
  /// A live run reported the way the results panel reports it: a life spent, ten minutes played
  /// on the service's clock, then the run.
  void run(float distance, int coins) {
    ASSERT_EQ(request("GS", "profile/updatePlayerData", {{"lives", int64_t{2}}}).first, 200);
    // 601 s pass on the service's clock for a run reported as 600 s long, so the run never claims
    // more time than has gone by.
    serviceClockAheadMs += 601'000;
    const auto [status, body] =
        request("GS", "profile/addRun",
                {{"coins", int64_t{coins}}, {"level", int64_t{1}}, {"distance", distance},
                 {"powerups", std::string(R"({"magnet":0,"snail":0,"shield":0})")}, {"duration", 600.0f},
                 {"type", std::string("live")}});
    ASSERT_EQ(status, 200) << body;
  }
  void name(const std::string& shown) {
    ASSERT_EQ(request("GS", "profile/updatePlayerData", {{"name", shown}, {"isinitialized", true}}).first, 200);
  }

  petrun::engine::RecordingUrlOpener browser;
  petrun::engine::RecordingWebViewFactory webViews;
  petrun::game::MetaPanels panels;
  int loaderLoads = 0;
};

// Ann signs in last and is therefore the caller. Her 17 miles rank second behind Bob's 42.5, and
// the "(you)" belongs to her own bar only, not to her row in the list. The names are sent in lower
// case and expected with a capital.
TEST_F(MetaAgainstService, TheLeaderboardShowsTwoRunnersInOrderWithTheCallersOwnRow) {
  signIn("bob@example.com");
  name("bob");
  run(42.5f, 30);
  signIn("ann@example.com");
  name("ann");
  run(17.0f, 12);
  buildPanels();
  open(panels.leaderBoardUIPanel);
  GameObject* board = panels.leaderBoardUIPanel;
  EXPECT_EQ(text(board, "Window/List/Content/Row0/Rank"), "1");
  EXPECT_EQ(text(board, "Window/List/Content/Row0/Name"), "Bob");
  EXPECT_EQ(text(board, "Window/List/Content/Row0/Distance"), "42.5 mi");
  EXPECT_EQ(text(board, "Window/List/Content/Row1/Name"), "Ann");
  EXPECT_EQ(text(board, "Window/List/Content/Row1/Distance"), "17 mi");
  EXPECT_EQ(board->findChild("Window/List/Content/Row2"), nullptr);
  EXPECT_EQ(text(board, "Window/MyScoreBar/Rank"), "2");
  EXPECT_EQ(text(board, "Window/MyScoreBar/Name"), "Ann (you)");
  EXPECT_FALSE(mesgBar->isShown()) << mesgBar->text();
}

// In the second address, "%41" would turn into "A" if it were decoded once too often, and a "+"
// left bare in a query can be read as a space; either way the claim would miss the account.
TEST_F(MetaAgainstService, APlayerWithTheClaimAmountClaimsAndSeesTheBarEmpty) {
  // Also an account whose address holds a "%", which the query carries percent-encoded.
  for (const char* email : {"ann@example.com", "ann%41+pet@example.com"}) {
    SCOPED_TRACE(email);
    signIn(email);
    // Coins are earned by playing: a life spent, then long enough on the service's clock.
    ASSERT_EQ(request("GS", "profile/updatePlayerData", {{"lives", int64_t{2}}}).first, 200);
    serviceClockAheadMs += 20 * 60'000;
    ASSERT_EQ(request("GS", "profile/addPlayerCoins", {{"coins", 5000.0f}}).first, 200);
    // The coins were added behind the game's back through a plain request, so the game has to
    // fetch its profile before the claim panel can count them.
    ProfileSync::FetchPlayerData();
    settle();
    ASSERT_FLOAT_EQ(GameDataManager::GetCoins(), 5000.0f);
    // The panels are built in the first pass only. The second pass reuses them for another
    // account, which is why the loop ends by closing the claim panel: open then activates it
    // afresh.
    if (panels.claimPanel == nullptr) buildPanels();
    open(panels.claimPanel);
    click(panels.claimPanel, "Window/ClaimButton");
    // Forty frames cover the half second as long as a frame lasts at least 12.5 ms; at 60 frames a
    // second they make about 0.67 s.
    engine.runFrames(40);  // the bar's count (0.5 s)
    EXPECT_FLOAT_EQ(panels.claimPanel->findChild("Window/Bar/Fill")->getComponent<petrun::engine::Image>()->fillAmount(), 0.0f);
    EXPECT_EQ(text(panels.claimPanel, "Window/CoinText"), "0");
    // Fetched again so that the zero below is the service's balance and not just what the panel
    // set locally.
    ProfileSync::FetchPlayerData();
    settle();
    EXPECT_FLOAT_EQ(GameDataManager::GetCoins(), 0.0f) << "the service took the claimed coins";
    EXPECT_FALSE(mesgBar->isShown()) << mesgBar->text();
    panels.claimPanel->setActive(false);
  }
}

TEST_F(MetaAgainstService, ANewPlayerSavesAName) {
  signIn("ann@example.com");
  ProfileSync::FetchPlayerData();
  settle();
  ASSERT_FALSE(GameDataManager::GetPlayerData().name.has_value() && !GameDataManager::GetPlayerData().name->empty());
  buildPanels();
  open(panels.userNamePanel);
  panels.userNamePanel->findChild("Window/NameInput")->getComponent<petrun::engine::InputField>()->setText("Ann_1");
  click(panels.userNamePanel, "Window/SaveButton");
  EXPECT_FALSE(panels.userNamePanel->activeSelf());
  // The local name is dropped first, so the comparison can pass only with a name that the fetch
  // brought back.
  GameDataManager::GetPlayerData().name.reset();
  ProfileSync::FetchPlayerData();
  settle();
  EXPECT_EQ(GameDataManager::GetPlayerData().name, "Ann_1") << "the service holds the name";
}

TEST_F(MetaAgainstService, SettingsSwitchSoundOffAndOnThenLogOut) {
  signIn("ann@example.com");
  // Set by hand so that the last expectation shows logout clearing the flag, not a flag that was
  // never set.
  GameDataManager::initiated = true;
  buildPanels();
  GameObject* settings = panels.settingUIPanel;
  open(settings);
  click(settings, "Window/SoundBtn");
  // The preference is inverted: 1 means the sound is off, 0 that it is on.
  EXPECT_EQ(preferences.getInt(GameDataManager::soundTogglePrefKey), 1);
  EXPECT_EQ(settings->findChild("Window/SoundBtn/Switch")->getComponent<petrun::engine::Image>()->sprite(), "switch_off");
  click(settings, "Window/SoundBtn");
  EXPECT_EQ(preferences.getInt(GameDataManager::soundTogglePrefKey), 0);
  EXPECT_EQ(settings->findChild("Window/SoundBtn/Switch")->getComponent<petrun::engine::Image>()->sprite(), "switch_on");

  click(settings, "Window/LogoutBtn");
  engine.runFrames(1);
  EXPECT_FALSE(std::filesystem::exists(GameDataManager::PlayerDataFilePath()));
  EXPECT_EQ(loaderLoads, 1);
  EXPECT_EQ(GameDataManager::SceneToLoad, "MainMenu");
  EXPECT_FALSE(GameDataManager::initiated);
}

TEST_F(MetaAgainstService, AfterLogoutTheServiceRefusesTheOldTokens) {
  // A service that cannot end sign-ins does not know the route and answers 404.
  if (request("Auth", "logout", {}, petrun::game::Auth::None).first == 404) GTEST_SKIP() << "this service cannot end a sign-in yet";
  signIn("ann@example.com");
  // Both tokens are copied before the logout, because the session no longer offers them
  // afterwards.
  const std::string oldAccess = session->token(petrun::game::Auth::Access);
  const std::string oldGameToken = session->token(petrun::game::Auth::Game);
  buildPanels();
  open(panels.settingUIPanel);
  click(panels.settingUIPanel, "Window/LogoutBtn");
  engine.runFrames(1);
  ASSERT_FALSE(std::filesystem::exists(GameDataManager::PlayerDataFilePath()));

  // The old tokens put back, as a copy in other hands would hold them.
  GameDataManager::EnsureLoaded();
  GameDataManager::playerAttributes->authData = petrun::protocol::AuthData{oldAccess, std::nullopt};
  GameDataManager::playerAttributes->AuthToken = oldGameToken;
  EXPECT_NE(request("Auth", "check", {{"platform", std::string("android")}, {"version", std::string("1.3")}},
                    petrun::game::Auth::Access)
                .first,
            200);
  // Client id, secret and email are all valid here, so a refusal can only come from the old access
  // token.
  EXPECT_NE(request("GS", "auth/login",
                    {{"client_id", std::string("game")}, {"client_secret", std::string(kSecret)}, {"email", std::string("ann@example.com")}},
                    petrun::game::Auth::Access)
                .first,
            200)
      << "the old access token signs in no more";
  // Judged by content, not by status: if the callback never runs, the string stays empty and holds
  // no "lives" either. The callback writes to it by reference, so settle must run while it is in
  // scope.
  std::string profileReply;
  web->APIRequest("GS", "profile/getPlayerData", petrun::game::RequestMethod::Get, {},
                  [&](const std::string& body, int64_t) { profileReply = body; }, nullptr,
                  petrun::game::RequestOptions::carrying(petrun::game::Auth::Game));
  settle();
  EXPECT_EQ(profileReply.find("\"lives\""), std::string::npos) << "the old game token gets no profile: " << profileReply;
}

TEST_F(MetaAgainstService, AnAppBelowTheServicesVersionShowsTheUpdatePopUp) {
  signIn("ann@example.com");
  // The sign-in above still ran as version 1.3; only now does the same signed-in player continue
  // with an app at 1.1.
  auto settings = gameSettings();
  settings.appVersion = "1.1";  // below the minimum: an older install signed in earlier
  bindGame(settings);
  buildPanels();
  EXPECT_TRUE(panels.updatePopup->activeSelf()) << "general/version names 1.3";
  // Closed by hand, so that the final expectation can be met only by the sign-out handler below.
  panels.updatePopup->setActive(false);

  // The session check refuses it as outdated and signs the player out; the main menu, hearing
  // that, opens the same pop-up.
  const auto kick = session->signedOut().connect([this](petrun::game::SignOutReason reason) {
    if (reason == petrun::game::SignOutReason::Outdated) panels.updatePopup->setActive(true);
  });
  open(panels.leaderBoardUIPanel);
  EXPECT_TRUE(panels.updatePopup->activeSelf());
}

}  // namespace
