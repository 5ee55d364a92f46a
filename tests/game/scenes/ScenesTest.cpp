/*
 * Runs the loader and menu scenes on a headless engine and checks what a player would see, what is
 * sent to the service and what ends up on disk. The fixture binds the static game data to a
 * temporary folder, and tests load a scene, step frames, press buttons at their screen position
 * and read texts and active flags back by path. Network answers come only when a test gives them,
 * so waiting states can be held for as long as needed. Backends are opt-in and are provided before
 * the menu loads. Static state outlives a fixture, so tests set the flags they depend on, and the
 * fixture unbinds the data manager when it ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/net/CertificateReader.h"
#include "engine/net/HttpClient.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/FileIO.h"
#include "engine/services/Preferences.h"
#include "engine/services/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEventSystem.h"
#include "game/audio/SoundBank.h"
#include "game/audio/SoundLibrary.h"
#include "game/audio/SoundManager.h"
#include "game/menu/Loader.h"
#include "game/menu/MesgBar.h"
#include "game/menu/WaitingLoader.h"
#include "game/meta/ApplicationFrameRate.h"
#include "game/meta/LeaderBoardUIPanel.h"
#include "game/meta/SettingUIPanel.h"
#include "game/net/Session.h"
#include "game/net/WebServiceManager.h"
#include "game/scenes/GameServices.h"
#include "game/scenes/LoaderScene.h"
#include "game/scenes/MainMenuScene.h"
#include "game/state/GameDataManager.h"
#include "game/state/ServerClock.h"
#include "protocol/PlayerJson.h"
#include "support/FakeDisplay.h"
#include "support/RecordingRenderDevice.h"
#include "support/TempDir.h"

namespace {

using petrun::engine::Engine;
using petrun::engine::GameObject;
using petrun::engine::Scene;
using petrun::engine::Text;
using petrun::game::GameDataManager;

/// Every start of the menu asks the service which app version is current.
constexpr const char* kVersionCheck = "https://auth.test/api/v2/general/version";

/// Keeps the addresses of the requests it is given and answers them only when a test says so.
class IdleHttpClient final : public petrun::engine::HttpClient {
 public:
  // The address is recorded in order of sending, and the completion is kept uncalled, so a request
  // stays open until `answer` runs.
  void send(petrun::engine::HttpRequest request, Completion onComplete) override {
    sent.push_back(request.url);
    waiting.push_back(std::move(onComplete));
  }
  void poll() override {}
  // Zero even while completions wait, so this count can't be used to tell whether a request is
  // open.
  std::size_t inFlight() const override { return 0; }
  /// Answers every request waiting so far with `status` and `body`.
  void answer(long status, const std::string& body) {
    // The list is moved out before the calls because a completion may send a new request, which
    // appends to `waiting`. Looping over the member itself would then break its iterators. A
    // request made during the loop stays for the next `answer`.
    auto answering = std::move(waiting);
    waiting.clear();
    for (auto& complete : answering) complete({status, body, petrun::engine::TransportFailure::None, ""});
  }
  std::vector<std::string> sent;
  std::vector<Completion> waiting;
};

class NoCertificates final : public petrun::engine::CertificateReader {
 public:
  std::optional<std::string> publicKeyHex(std::span<const std::uint8_t>) const override { return std::nullopt; }
};

/// The game's scenes registered on a headless engine with a display, a recording render device
/// and the UI event system, as the app wires them; the destination run scene is an empty stand-in.
class ScenesTest : public ::testing::Test {
 protected:
  // The definition holds pointers to members of the fixture. They are already constructed when
  // this body runs, and the destructor binds an empty definition while they still exist.
  ScenesTest() {
    petrun::game::GameDataManagerDef def;
    def.dataFolder = dir.path();
    def.resources = &resources;
    def.preferences = &preferences;
    def.log = &engine.log();
    def.settings.baseURLGS = "https://game.test/api/v1/";
    def.settings.baseURLAuth = "https://auth.test/api/v2/auth/";
    def.settings.baseURLWithoutAuth = "https://auth.test/api/v2/";
    GameDataManager::bind(def);
    engine.services().provide<petrun::engine::Display>(&display);
    engine.scenes().registerScene("Loader", petrun::game::buildLoaderScene);
    engine.scenes().registerScene("MainMenu", petrun::game::buildMainMenuScene);
    engine.scenes().registerScene("Gameplay", [](Scene&) {});
  }
  ~ScenesTest() override { GameDataManager::bind({}); }

  // Kept apart from the constructor so a test can run without backends or change a field of
  // `services` first. The engine gets a pointer to the member, not a set of its own.
  void provideBackends() { engine.services().provide<petrun::game::GameServices>(&services); }
  // With `frames` 0 the scene is already built and can be searched, but none of its frames has
  // run. Tests use this to see the starting values of an animation.
  void load(const std::string& scene, int frames = 1) {
    engine.scenes().loadScene(scene);
    engine.runFrames(frames);
  }
  GameObject& find(const std::string& path) {
    GameObject* object = engine.scenes().find(path);
    EXPECT_NE(object, nullptr) << path;
    return *object;
  }
  std::string textOf(const std::string& path) { return find(path).getComponent<Text>()->text(); }
  // Updates first and draws second, so the picture belongs to the state just reached.
  void frame() {
    engine.runFrames(1);
    render.draw(engine);
  }
  // Presses the centre of the object: a rectangle at x 100 with width 40 is pressed at x 120.
  // Press and release each get a frame of their own, so the button sees two separate states. The
  // rectangle is read before those frames run, which is why tests draw the screen once before
  // their first click. Whatever lies on top at that point receives the press, so a covered button
  // does not react.
  void click(const std::string& path) {
    const auto rect = find(path).getComponent<petrun::engine::RectTransform>()->screenRect();
    engine.input().pressPointer({rect.x + rect.w / 2, rect.y + rect.h / 2});
    frame();
    engine.input().releasePointer();
    frame();
  }

  // First of the members, so it is destroyed last: the preferences file lies inside this folder.
  petrun::test::TempDir dir;
  petrun::engine::Resources resources{PETRUN_RESOURCE_DIR};
  petrun::engine::Preferences preferences{dir / "preferences.json"};
  Engine engine;
  petrun::test::FakeDisplay display{{1920, 1080}};
  petrun::test::RecordingRenderDevice device{{1920, 1080}};
  // The size is asked of the device at each call instead of being stored, so the event system and
  // the renderer work with the same dimensions.
  petrun::engine::UiEventSystem ui{engine, [this] { return device.outputSize(); }};
  petrun::engine::RenderSystem render{device};
  IdleHttpClient http;
  NoCertificates certificates;
  petrun::engine::NullAudioDevice audio;
  petrun::game::SoundLibrary sounds{petrun::game::SoundBank{{}, {}}};
  petrun::game::GameServices services{&http, &certificates, &audio, &sounds, false};
};

TEST(LoaderText, ShowsTheProgressAsARoundedWholePercentage) {
  // 45.6 rounds up to 46 and 44.4 rounds down to 44, which tells rounding from cutting off. The
  // float 0.9f lies slightly below 0.9, so cutting off its exact product with 100 would give 89.
  const std::vector<std::pair<float, std::string>> cases = {
      {0.456f, "Loading 46%"}, {0.0f, "Loading 0%"}, {0.444f, "Loading 44%"}, {0.9f, "Loading 90%"}, {1.0f, "Loading 100%"}};
  for (const auto& [progress, text] : cases) EXPECT_EQ(petrun::game::Loader::progressText(progress), text) << progress;
}

TEST_F(ScenesTest, TheLoaderWaitsASecondThenShowsTheProgressOfEachFrameUntilTheDestinationRuns) {
  GameDataManager::SceneToLoad = "Gameplay";
  load("Loader", 0);
  // This pointer belongs to the loader scene, so it is read only while that scene is the active
  // one. The loop below checks the scene's name before each use.
  auto* fill = find("Canvas/Bar/Fill").getComponent<petrun::engine::Image>();
  EXPECT_EQ(textOf("Canvas/Progress"), "Loading 0%");
  EXPECT_FLOAT_EQ(fill->fillAmount(), 0.0f);

  // The text and the bar after each frame, one entry per change, until the scene changes.
  std::vector<std::pair<std::string, float>> shown;
  int frames = 0;
  while (engine.scenes().activeScene().name() == "Loader" && frames < 120) {
    // Sampling comes before the frame is run, so the first entry is the untouched screen at 0 %.
    // About 60 frames of waiting add nothing further, because an entry is made only when the text
    // changes.
    if (shown.empty() || shown.back().first != textOf("Canvas/Progress")) {
      shown.emplace_back(textOf("Canvas/Progress"), fill->fillAmount());
    }
    engine.runFrames(1);
    ++frames;
  }
  // Three entries for a load of four frames: the last frame switches to the destination, so no
  // fourth text is seen on the loader.
  const std::vector<std::pair<std::string, float>> expected = {{"Loading 0%", 0.0f}, {"Loading 30%", 0.3f}, {"Loading 60%", 0.6f}};
  ASSERT_EQ(shown.size(), expected.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].first, expected[i].first) << i;
    EXPECT_NEAR(shown[i].second, expected[i].second, 1e-5) << i;
  }
  EXPECT_EQ(engine.scenes().activeScene().name(), "Gameplay");
  // The load starts at 1 s (frame 60 or 61 at 60 frames/s) and takes four frames.
  EXPECT_GE(frames, 63);
  // The upper limit is a start at frame 61 plus four frames. The lower one is a start at frame 60
  // that itself counts as the first of the four.
  EXPECT_LE(frames, 65);
}

TEST_F(ScenesTest, TheLoaderZoomsTheBackgroundAndPopsThenShrinksTheLogo) {
  GameDataManager::SceneToLoad = "Nowhere";  // keeps the screen up: an unknown scene never loads
  load("Loader", 0);
  GameObject& bg = find("Canvas/Background");
  GameObject& logo = find("Canvas/Logo");
  EXPECT_FLOAT_EQ(logo.transform().localScale().x, 0.5f);
  // Half a second at 60 frames per second. The logo has grown from 0.5 past its resting size by
  // now, and after the next 30 frames it has settled at 1.
  engine.runFrames(30);
  EXPECT_GT(logo.transform().localScale().x, 1.0f) << "the back ease overshoots on the way to 1";
  engine.runFrames(30);
  EXPECT_NEAR(logo.transform().localScale().x, 1.0f, 1e-3);
  EXPECT_NEAR(bg.transform().localScale().x, 1.01f, 2e-3);
  // This brings the total to 600 frames, or 10 s. The background gains about 0.01 per second,
  // giving 1.01 after one second and 1.1 after ten, while the logo shrinks below 0.92 in the same
  // time.
  engine.runFrames(540);
  EXPECT_NEAR(bg.transform().localScale().x, 1.1f, 1e-3);
  EXPECT_LT(logo.transform().localScale().x, 0.92f);
}

TEST_F(ScenesTest, AFirstStartAsksForSignInAndAGuestsPlayStartsAPracticeRunThroughTheLoader) {
  // Nobody has been stored in this fresh folder, so the menu treats the visit as a first start.
  // Loading it also writes the app version to the preferences, which the check below reads back.
  load("MainMenu");
  EXPECT_TRUE(find("Canvas/LoginPanel").activeSelf()) << "no stored e-mail";
  EXPECT_EQ(textOf("Canvas/SafeArea/LogText"), "APP Version 0 | 1.0.0");
  EXPECT_EQ(preferences.getString(GameDataManager::version), "1.0.0");
  render.draw(engine);
  click("Canvas/LoginPanel/Window/GuestButton");
  EXPECT_FALSE(find("Canvas/LoginPanel").activeSelf());
  EXPECT_EQ(textOf("Canvas/SafeArea/NamePlate/Text"), "Guest");
  EXPECT_FALSE(find("Canvas/SafeArea/PracticeBtn").activeSelf());
  EXPECT_FALSE(find("Canvas/SafeArea/LivesGadget").activeSelf());
  // A guest's play sets the destination and the practice flag at once, but the scene changes only
  // later. Both halves are checked: the menu is still active straight after the click, and the
  // loader is active 31 frames on, just over half a second.
  click("Canvas/SafeArea/PlayButton");
  EXPECT_EQ(GameDataManager::SceneToLoad, "Gameplay");
  EXPECT_TRUE(GameDataManager::isPractice);
  EXPECT_EQ(engine.scenes().activeScene().name(), "MainMenu") << "the click sound plays first";
  engine.runFrames(31);
  EXPECT_EQ(engine.scenes().activeScene().name(), "Loader");
}

/// A player signed in earlier in this app run, back on the menu after a run.
void signedInEarlier(int lives) {
  // Makes sure `playerAttributes` exists before it is written through. The data manager must
  // already be bound, which the fixture's constructor does.
  GameDataManager::EnsureLoaded();
  GameDataManager::playerAttributes->email = "ann@example.com";
  GameDataManager::playerAttributes->AuthToken = "game-1";
  GameDataManager::playerAttributes->authData = petrun::protocol::AuthData{"access-1", "refresh-1"};
  GameDataManager::GetPlayerData().lives = lives;
  GameDataManager::GetPlayerData().name = "Ann";
  GameDataManager::GetPlayerData().coins = "320";
  // Saved to the profile file as well as held in memory, so code that reads the file finds the
  // same player.
  GameDataManager::SavePlayerAttributes();
  // Marks the start-up as already done, so the menu treats the visit as a return. Tests of a first
  // start set it back to false after calling this.
  GameDataManager::initiated = true;
}

TEST_F(ScenesTest, BackOnTheMenuASignedInPlayerSeesNameCoinsAndLivesAndTheLivesOfferOnlyBelowThree) {
  signedInEarlier(3);
  load("MainMenu");
  // Gives the coin counter time to run up from 0 to its final value before the text is read.
  engine.runFrames(40);
  render.draw(engine);
  EXPECT_EQ(textOf("Canvas/SafeArea/NamePlate/Text"), "Ann");
  EXPECT_EQ(textOf("Canvas/SafeArea/Coins/Text"), "320") << "counted up from 0";
  EXPECT_EQ(textOf("Canvas/SafeArea/LivesGadget/Heart/CountText"), "3");
  EXPECT_FALSE(find("Canvas/SafeArea/LoginBtn").activeSelf());
  EXPECT_TRUE(find("Canvas/SafeArea/PracticeBtn").activeSelf());
  click("Canvas/SafeArea/LifeBtn");
  EXPECT_FALSE(find("Canvas/PurchaseLivesPanel").activeSelf()) << "three lives: no offers open";
  EXPECT_EQ(textOf("MesgBar/SafeArea/Bar/Holder/Text"), "You can only have three LIVES at a time");
  // Only the stored number is changed and no signal is raised, so the panel opening on the next
  // click shows that the button reads the lives at the moment of the press.
  GameDataManager::GetPlayerData().lives = 2;
  click("Canvas/SafeArea/LifeBtn");
  EXPECT_TRUE(find("Canvas/PurchaseLivesPanel").activeSelf());
}

TEST_F(ScenesTest, BelowThreeLivesTheMenuCountsDownToTheNextLifeEvenAfterAPracticeRun) {
  // The clock is frozen at a round number of milliseconds, so the remaining time does not shrink
  // while frames run.
  petrun::game::ServerClock::instance().setDeviceClock([] { return 1'000'000'000.0; });
  signedInEarlier(2);
  // 14 minutes and 5 seconds are 845 s, so the next life is due 845,000 ms after the frozen clock.
  // The timer must therefore still read 00:14:05 after 61 frames.
  GameDataManager::GetPlayerData().nextlifetime = 1'000'000'000 + (14 * 60 + 5) * 1000;
  GameDataManager::isPractice = true;  // the kind of the last run does not hide the menu's display
  load("MainMenu");
  engine.runFrames(61);
  EXPECT_TRUE(find("Canvas/SafeArea/LivesGadget").activeInHierarchy());
  EXPECT_EQ(textOf("Canvas/SafeArea/LivesGadget/Heart/CountText"), "2");
  EXPECT_EQ(textOf("Canvas/SafeArea/LivesGadget/TimerText"), "00:14:05");
  GameDataManager::GetPlayerData().lives = 3;
  // The texts are checked with no frame in between, so the signal has to update the display
  // directly. Setting the lives alone does not announce the change.
  GameDataManager::profileChanged().emit();
  EXPECT_EQ(textOf("Canvas/SafeArea/LivesGadget/Heart/CountText"), "3");
  EXPECT_EQ(textOf("Canvas/SafeArea/LivesGadget/TimerText"), "Full ");
  GameDataManager::isPractice = false;
  // The clock is a single shared instance that outlives this fixture, so the fixed time is taken
  // out again for the tests that follow. The practice flag is static too and is reset for the same
  // reason.
  petrun::game::ServerClock::instance().setDeviceClock(nullptr);
}

TEST_F(ScenesTest, ASignOutShowsTheMenuSignedOutClosingEverySignedInPanel) {
  // `raise` triggers one way of signing out, and the two flags say which windows may be open
  // afterwards. A sign-out by the player leaves the sign-in panel closed, while a refusal by the
  // service opens it. An outdated app gets the update window in addition.
  struct Case {
    const char* name;
    std::function<void(GameObject& canvas)> raise;
    bool loginPanel;
    bool updatePopup;
  };
  using petrun::game::Session;
  using petrun::game::SignOutReason;
  const Case cases[] = {
      {"sign-in refused by the service",
       [](GameObject&) { Session::instance()->signedOut().emit(SignOutReason::Refused); }, true, false},
      {"outdated app", [](GameObject&) { Session::instance()->signedOut().emit(SignOutReason::Outdated); }, true, true},
      {"logout from the settings",
       [](GameObject& canvas) { canvas.findChild("SettingUIPanel")->getComponent<petrun::game::SettingUIPanel>()->loggingOut().emit(); },
       false, false},
  };
  const char* panels[] = {"LeaderBoardUIPanel", "ShopUIPanel", "PurchaseLivesPanel", "SettingUIPanel", "ClaimPanel", "UserNamePanel"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before has left the player signed out, so the sign-in and the menu are set up
    // afresh each time.
    signedInEarlier(2);
    load("MainMenu");
    GameObject& canvas = find("Canvas");
    // The six panels are opened together, regardless of whether a player could do so, so one
    // sign-out has to close them all.
    for (const char* panel : panels) canvas.findChild(panel)->setActive(true);
    c.raise(canvas);
    for (const char* panel : panels) EXPECT_FALSE(canvas.findChild(panel)->activeSelf()) << panel;
    EXPECT_TRUE(find("Canvas/SafeArea/LoginBtn").activeSelf());
    EXPECT_FALSE(find("Canvas/SafeArea/LivesGadget").activeSelf());
    EXPECT_EQ(textOf("Canvas/SafeArea/Coins/Text"), "0");
    EXPECT_EQ(find("Canvas/LoginPanel").activeSelf(), c.loginPanel);
    EXPECT_EQ(find("Canvas/UpdatePopup").activeSelf(), c.updatePopup);
    if (c.updatePopup) {
      // Over the sign-in panel, so the player can see and press it.
      render.draw(engine);
      const auto rect = find("Canvas/UpdatePopup/Window/UpdateButton").getComponent<petrun::engine::RectTransform>()->screenRect();
      // Asks what a press at the button's centre would reach. An active flag alone would not show
      // whether the sign-in panel, which is open as well, lies over the button.
      const GameObject* hit = ui.raycast({rect.x + rect.w / 2, rect.y + rect.h / 2});
      ASSERT_NE(hit, nullptr);
      EXPECT_EQ(hit->name(), "UpdateButton");
    }
  }
}

TEST_F(ScenesTest, AtStartAStoredPlayerIsCheckedBeforeTheGameSignInAndANewVersionForgetsThePlayer) {
  // A null `storedVersion` stands for preferences without a version entry. `sent` is compared as a
  // whole list, so its order counts and an extra request fails the case.
  struct Case {
    const char* storedVersion;
    std::vector<std::string> sent;
    bool loginPanel;
  };
  // With the running version stored, the e-mail survives, so the session is checked and the
  // sign-in panel stays shut. With 0.9.0 stored, the player is gone before the check could be
  // made, which leaves only the version request and brings the panel up.
  const Case cases[] = {
      {"1.0.0", {"https://auth.test/api/v2/auth/check", kVersionCheck}, false},  // the game sign-in waits for a live session
      {"0.9.0", {kVersionCheck}, true},  // the profile file goes before the e-mail is read
      // Preferences that were damaged and set aside hold no version: that is no new version.
      {nullptr, {"https://auth.test/api/v2/auth/check", kVersionCheck}, false},
  };
  provideBackends();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.storedVersion ? c.storedVersion : "none");
    engine.scenes().unloadAll();  // every case is a new start of the app, with its own session
    http.sent.clear();
    // Undoes the mark left by the start-up of the previous case. Without this the menu would take
    // the visit for a return instead of a first start.
    GameDataManager::initiated = false;
    // The player is written again for each case because the 0.9.0 case erases it.
    GameDataManager::EnsureLoaded();
    GameDataManager::playerAttributes->email = "ann@example.com";
    GameDataManager::playerAttributes->authData = petrun::protocol::AuthData{"access-1", "refresh-1"};
    GameDataManager::SavePlayerAttributes();
    if (c.storedVersion) {
      // Loading the menu stores the running version, so the entry left by the previous case has to
      // be replaced or removed here.
      preferences.setString(GameDataManager::version, c.storedVersion);
    } else {
      preferences.deleteAll();
    }
    load("MainMenu", 2);
    EXPECT_EQ(http.sent, c.sent);
    EXPECT_EQ(find("Canvas/LoginPanel").activeSelf(), c.loginPanel);
    // Reads the file itself and not the data in memory, to show that forgetting the player reaches
    // the disk. If no file exists, the empty object stands in and yields no e-mail.
    const auto stored = petrun::protocol::player_json::readPlayerAttributes(
        petrun::engine::readTextFile(GameDataManager::PlayerDataFilePath()).value_or("{}"));
    EXPECT_EQ(stored.email.value_or(""), c.loginPanel ? "" : "ann@example.com");
    EXPECT_EQ(preferences.getString(GameDataManager::version), "1.0.0");
  }
}

TEST_F(ScenesTest, ReturningToTheAppChecksTheSessionOfASignedInPlayerOutsideARunOnly) {
  provideBackends();
  signedInEarlier(2);
  load("MainMenu", 2);
  http.answer(200, "{}");  // the session check of the start-up; a check in flight is shared
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::size_t checks;
  };
  // The cases build on each other and must stay in this order. The second switches a run on, and
  // the third switches it off again before clearing the e-mail, so its zero comes from the missing
  // player and not from the run.
  const Case cases[] = {
      {"signed in", [] {}, 1},
      {"during a run", [] { GameDataManager::isGameplayActive = true; }, 0},
      {"signed out", [] {
         GameDataManager::isGameplayActive = false;
         GameDataManager::playerAttributes->email = "";
       }, 0},
  };
  for (const Case& c : cases) {
    http.sent.clear();
    c.arrange();
    // Focus is lost and then regained, since it is the return to the app that is under test. The
    // frame after it lets the menu act on the change.
    engine.applicationFocus(false);
    engine.applicationFocus(true);
    engine.runFrames(1);
    // Counts only the session check, so other requests sent on the return do not affect the
    // result.
    EXPECT_EQ(std::count(http.sent.begin(), http.sent.end(), "https://auth.test/api/v2/auth/check"), c.checks) << c.name;
    // Finishes the check of this case. Left open, it would be shared by the next one and hide
    // whether a new request was wanted.
    http.answer(200, "{}");
  }
}

TEST_F(ScenesTest, ALaterVisitOfTheMenuFetchesTheProfileAgain) {
  provideBackends();
  signedInEarlier(2);
  GameDataManager::initiated = true;
  load("MainMenu", 2);
  // A return asks for the profile where a first start would check the session. The list is
  // compared whole, so the session check must be absent.
  EXPECT_EQ(http.sent, (std::vector<std::string>{"https://game.test/api/v1/profile/getPlayerData", kVersionCheck}));
}

TEST_F(ScenesTest, ChoosingAHeroShowsItLargeWithItsMarkAndKeepsTheChoiceInTheProfile) {
  load("MainMenu");
  render.draw(engine);
  click("Canvas/LoginPanel/Window/GuestButton");
  GameObject& marlo = find("Canvas/SafeArea/Hero/Marlo");
  GameObject& tavik = find("Canvas/SafeArea/Hero/Tavik");
  EXPECT_TRUE(marlo.activeSelf());
  EXPECT_FALSE(tavik.activeSelf());
  EXPECT_EQ(find("Canvas/SafeArea/Heroes/MarloButton/Thumbnail").getComponent<petrun::engine::Image>()->sprite(), "Thumbnails/Marlo");
  // Hero 1 is chosen twice in a row to show that a repeated choice plays the entrance again. The
  // step back to 0 then shows that the marks move in both directions.
  for (const int hero : {1, 1, 0}) {
    click(hero == 0 ? "Canvas/SafeArea/Heroes/MarloButton" : "Canvas/SafeArea/Heroes/TavikButton");
    GameObject& shown = hero == 0 ? marlo : tavik;
    const std::string card = hero == 0 ? "Canvas/SafeArea/Heroes/MarloButton/" : "Canvas/SafeArea/Heroes/TavikButton/";
    const std::string other = hero == 0 ? "Canvas/SafeArea/Heroes/TavikButton/" : "Canvas/SafeArea/Heroes/MarloButton/";
    EXPECT_TRUE(shown.activeSelf()) << hero;
    EXPECT_FALSE((hero == 0 ? tavik : marlo).activeSelf()) << hero;
    // The click has run only two frames, so the entrance is still under way and the hero is below
    // its place.
    EXPECT_LT(shown.transform().localPosition().y, 0.0f) << "rising from below, also for the hero already chosen";
    EXPECT_LT(find(card + "Selected").transform().localScale().x, 1.0f) << "the mark pops in";
    EXPECT_TRUE(find(card + "Tick").activeSelf());
    EXPECT_FALSE(find(other + "Tick").activeSelf());
    EXPECT_FALSE(find(other + "Selected").activeSelf());
    EXPECT_EQ(textOf(card + "ChoiceBar/Choice"), "SELECTED");
    EXPECT_EQ(textOf(other + "ChoiceBar/Choice"), "SELECT");
    // 70 frames are a little over one second, enough for the hero to reach its place at height 0.
    engine.runFrames(70);
    EXPECT_NEAR(shown.transform().localPosition().y, 0.0f, 1e-3);
    // The choice is read back from the profile file, so it must have been saved without leaving
    // the menu.
    EXPECT_EQ(petrun::protocol::player_json::readPlayerAttributes(
                  petrun::engine::readTextFile(GameDataManager::PlayerDataFilePath()).value())
                  .selectedPlayer,
              hero);
  }
}

TEST_F(ScenesTest, TheFirstServicesPersistAndLaterCopiesDestroyThemselves) {
  provideBackends();
  load("MainMenu");
  // These addresses are kept for comparison after each scene change. An equal address means that
  // the service made first is still the one in use.
  auto* web = petrun::game::WebServiceManager::instance();
  auto* sound = petrun::game::SoundManager::instance();
  auto* bar = petrun::game::MesgBar::instance();
  auto* indicator = petrun::game::WaitingLoader::instance();
  auto* frameRate = petrun::game::ApplicationFrameRate::instance();
  ASSERT_TRUE(web && sound && bar && indicator && frameRate);
  EXPECT_EQ(display.targetFrameRate(), 60);

  for (const char* next : {"Loader", "MainMenu", "Loader"}) {
    // The second frame gives the duplicates built with the new scene time to remove themselves
    // before the search for them.
    load(next, 2);
    EXPECT_EQ(petrun::game::WebServiceManager::instance(), web) << next;
    EXPECT_EQ(petrun::game::SoundManager::instance(), sound) << next;
    EXPECT_EQ(petrun::game::MesgBar::instance(), bar) << next;
    EXPECT_EQ(petrun::game::WaitingLoader::instance(), indicator) << next;
    EXPECT_EQ(petrun::game::ApplicationFrameRate::instance(), frameRate) << next;
    EXPECT_EQ(display.targetFrameRate(), 60) << next;
    const Scene& scene = engine.scenes().activeScene();
    for (const char* service :
         {"Session", "WebServiceManager", "JournalCourier", "SoundManager", "MesgBar", "WaitingLoader", "ApplicationFrameRate"}) {
      // Both halves are needed: no copy remains in the new scene, and the first one lives on in
      // the persistent scene.
      EXPECT_EQ(scene.find(service), nullptr) << service << " copy in " << next;
      EXPECT_NE(engine.scenes().persistentScene().find(service), nullptr) << service;
    }
  }
  // One root for each of the seven names above, so no duplicate has slipped into the persistent
  // scene beside the original.
  EXPECT_EQ(engine.scenes().persistentScene().roots().size(), 7u);

  // The copies took their subscriptions with them; the first pipeline still drives the first
  // indicator and bar.
  petrun::test::TempDir dir;
  const petrun::engine::Resources resources{PETRUN_RESOURCE_DIR};
  GameDataManager::bind({dir.path(), &resources, &engine.log(), &engine.preferences(), {}});
  // The client leaves this request unanswered, so the indicator stays up until the error is raised
  // by hand in the next step.
  web->APIRequest("GS", "profile/getPlayerData", petrun::game::RequestMethod::Get, {}, nullptr, nullptr);
  EXPECT_TRUE(indicator->isShown());
  web->RaiseOnWebServiceError("Service unavailable", "profile/getPlayerData", petrun::game::ServiceFailure::Busy);
  EXPECT_FALSE(indicator->isShown());
  // The bar shows the player's wording for this kind of failure, not the raw text passed with the
  // error.
  EXPECT_EQ(bar->text(), petrun::game::playerMessage(petrun::game::ServiceFailure::Busy));
  EXPECT_EQ(bar->kind(), petrun::game::MesgBar::Kind::Error);
}

TEST_F(ScenesTest, WithoutBackendsOnlyTheScreenServicesAreMade) {
  // `provideBackends` is deliberately not called. The services that need a network or sound device
  // stay absent, while those that only need the screen are still made.
  load("MainMenu");
  EXPECT_EQ(petrun::game::WebServiceManager::instance(), nullptr);
  EXPECT_NE(petrun::game::Session::instance(), nullptr) << "the sign-in is kept without a network backend too";
  EXPECT_EQ(petrun::game::SoundManager::instance(), nullptr);
  EXPECT_NE(petrun::game::MesgBar::instance(), nullptr);
  EXPECT_NE(petrun::game::WaitingLoader::instance(), nullptr);
  EXPECT_EQ(engine.scenes().find("ApplicationFrameRate/FPS"), nullptr) << "the frame-rate counter is the developer's";
}

TEST_F(ScenesTest, WithTheDebugSettingTheFrameRateCounterIsOnEveryScreen) {
  petrun::game::GameDataManagerDef def{dir.path(), &resources, &engine.log(), &preferences, {}};
  // The setting is bound before the menu loads, because the counter is made with the scene's
  // services.
  def.settings.debug = true;
  GameDataManager::bind(def);
  // The counter comes up with the menu and has to stay visible after the change to the loader, so
  // both scenes run for half a second.
  load("MainMenu", 30);
  load("Loader", 30);
  EXPECT_TRUE(find("ApplicationFrameRate/FPS").activeInHierarchy());
  EXPECT_NE(textOf("ApplicationFrameRate/FPS"), "") << "the average rate of the run so far";
}

}  // namespace

TEST_F(ScenesTest, TheMenuPlaysTheMenuTheme) {
  std::vector<petrun::game::SoundBank::Clip> tracks;
  for (int i = 0; i < petrun::game::SoundBank::kTrackCount; ++i) {
    // Each clip gets its own name, so the one being played can be told from the others by name
    // alone.
    tracks.push_back(std::make_shared<const petrun::engine::AudioClip>("track-" + std::to_string(i),
                                                                       std::vector<float>(100, 0.1f), 1000));
  }
  petrun::game::SoundLibrary bank{petrun::game::SoundBank{{}, tracks}};
  // Replaces the fixture's empty sound library before the services are handed to the engine.
  services.sounds = &bank;
  provideBackends();
  load("MainMenu", 2);
  const auto* sound = petrun::game::SoundManager::instance();
  ASSERT_NE(sound, nullptr);
  ASSERT_NE(sound->currentBackgroundSound(), nullptr);
  EXPECT_EQ(sound->currentBackgroundSound()->gameObject().name(), tracks[6]->name()) << "track 6 is the menu theme";
  EXPECT_TRUE(sound->currentBackgroundSound()->loaded());
  // The sound library is local to this test and goes away before the fixture's engine does.
  // Unloading the scenes here removes the objects that use it while it still exists.
  engine.scenes().unloadAll();
}

namespace {

TEST_F(ScenesTest, AServiceThatNeverAnswersHoldsNeitherTheFirstStartNorAPanelsCloseButton) {
  // The client is never told to answer in this test, so each request made below stays open to the
  // end.
  provideBackends();
  load("MainMenu");
  frame();
  ASSERT_EQ(http.sent, std::vector<std::string>{kVersionCheck});
  EXPECT_FALSE(find("WaitingLoader/Loader").activeSelf()) << "the version check waits out of sight";
  click("Canvas/LoginPanel/Window/GuestButton");
  EXPECT_FALSE(find("Canvas/LoginPanel").activeSelf()) << "PLAY AS GUEST answers at once";

  click("Canvas/SafeArea/LeaderBoardBtn");
  ASSERT_TRUE(find("Canvas/LeaderBoardUIPanel").activeSelf());
  ASSERT_TRUE(find("WaitingLoader/Loader").activeSelf()) << "the ranking is asked for, under the busy indicator";
  // The shop button is pressed while the ranking request is open, and the press must not get
  // through. The same click after closing the panel does open the shop, which shows that the
  // indicator was what stopped it.
  click("Canvas/SafeArea/ShopBtn");
  EXPECT_FALSE(find("Canvas/ShopUIPanel").activeSelf()) << "the busy indicator still catches other presses";
  // This button has to work although the indicator is up. Closing the panel also takes the
  // indicator down, without waiting for an answer.
  click("Canvas/LeaderBoardUIPanel/Window/CloseButton");
  EXPECT_FALSE(find("Canvas/LeaderBoardUIPanel").activeSelf()) << "the panel is left while its request waits";
  EXPECT_FALSE(find("WaitingLoader/Loader").activeSelf());
  click("Canvas/SafeArea/ShopBtn");
  EXPECT_TRUE(find("Canvas/ShopUIPanel").activeSelf());
}

TEST_F(ScenesTest, EscapeClosesTheTopmostPanelAndOnTheBareMenuAsksWhetherToQuit) {
  // No web service: the menu's requests would cover it with the busy indicator here.
  services.http = nullptr;
  // Set before the services are provided. It lets Escape on the bare menu offer to quit.
  services.offersQuit = true;
  provideBackends();
  signedInEarlier(3);
  load("MainMenu");
  frame();
  // The key is let go after its frame, so each call counts as a new press and closes or opens one
  // thing.
  const auto escape = [this] {
    engine.input().pressKey("Escape");
    frame();
    engine.input().releaseKey("Escape");
  };
  click("Canvas/SafeArea/SettingBtn");
  click("Canvas/SettingUIPanel/Window/HowToPlayBtn");
  ASSERT_TRUE(find("Canvas/HowToPlayWebview").activeSelf()) << "the how-to-play page is a click away";
  escape();
  EXPECT_FALSE(find("Canvas/HowToPlayWebview").activeSelf());
  EXPECT_TRUE(find("Canvas/SettingUIPanel").activeSelf()) << "one panel at a time, the topmost first";
  escape();
  EXPECT_FALSE(find("Canvas/SettingUIPanel").activeSelf());
  // With nothing open, Escape brings up the question. The next press only closes it, and no quit
  // is requested until the button itself is clicked.
  escape();
  EXPECT_TRUE(find("Canvas/QuitPanel").activeSelf()) << "nothing open: is the player leaving?";
  escape();
  EXPECT_FALSE(find("Canvas/QuitPanel").activeSelf());
  EXPECT_FALSE(engine.quitRequested());
  escape();
  click("Canvas/QuitPanel/Window/QuitButton");
  EXPECT_TRUE(engine.quitRequested());
}

TEST_F(ScenesTest, ReturnInTheAddressCodeAndNameFieldsSendsThemAsTheirButtonsWould) {
  provideBackends();
  signedInEarlier(3);
  // The helper has just marked the start-up as done and stored an e-mail. Both are undone so the
  // sign-in panel appears.
  GameDataManager::initiated = false;  // the first start: the sign-in panel comes up over the menu
  GameDataManager::playerAttributes->email = "";
  load("MainMenu");
  frame();
  // Each row names a panel, its input field, the text typed into it and the address the Return key
  // must send to.
  const struct {
    const char* panel;
    const char* field;
    const char* typed;
    const char* sent;
  } cases[] = {
      {"LoginPanel", "Email", "ann@example.com", "https://auth.test/api/v2/auth/login"},
      {"OTPPanel", "Code", "123456", "https://auth.test/api/v2/auth/authenicate"},
      {"UserNamePanel", "NameInput", "Ann", "https://game.test/api/v1/profile/updatePlayerData"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.panel);
    // An indicator left up would catch the click meant for the next field.
    petrun::game::WaitingLoader::instance()->hide();  // the request before is never answered
    // Opened by hand, because without an answer to the request before it the menu does not move on
    // to the next panel.
    find(std::string("Canvas/") + c.panel).setActive(true);
    frame();
    click(std::string("Canvas/") + c.panel + "/Window/" + c.field);
    ui.textInput(c.typed);
    ui.keyDown("Return");
    frame();
    // Only the latest request is compared. The menu's own requests and those of earlier rows are
    // further up the list.
    EXPECT_EQ(http.sent.back(), c.sent);
  }
}

}  // namespace
