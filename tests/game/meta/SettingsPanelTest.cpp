/*
 * Clicks through the settings panel and checks what each button changes outside it: stored
 * preferences, music muting, the opened page, the quit request and the sign-in. The panel sits on
 * the shared meta panels fixture, with a sound service added on a null audio device. Tests prepare
 * settings, profile and service replies, then build, open and click; click() runs a frame and
 * polls, so results can be read right after it. Logout goes furthest, since it replaces the scene
 * that holds the panel.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/services/Preferences.h"
#include "game/audio/SoundBank.h"
#include "game/audio/SoundLibrary.h"
#include "game/audio/SoundManager.h"
#include "game/audio/SoundService.h"
#include "game/scenes/GameServices.h"
#include "game/state/GameDataManager.h"
#include "game/meta/MetaPanelsFixture.h"

namespace {

using petrun::game::GameDataManager;
using petrun::game::SoundBank;

std::vector<SoundBank::Clip> silentClips(const std::string& prefix, int count) {
  std::vector<SoundBank::Clip> made;
  for (int i = 0; i < count; ++i) {
    made.push_back(std::make_shared<const petrun::engine::AudioClip>(prefix + std::to_string(i), std::vector<float>(100, 0.0f), 1000));
  }
  return made;
}

/// The settings panel with a sound service whose music it mutes.
class SettingsPanelTest : public petrun::test::MetaPanelsFixture {
 protected:
  void SetUp() override {
    MetaPanelsFixture::SetUp();
    // The loader scene builds nothing and just counts its loads, which is how the logout test sees
    // that the menu was reopened.
    engine.scenes().registerScene("Loader", [this](petrun::engine::Scene&) { ++loaderLoads; });
    sound = &petrun::game::buildSoundService(engine.scenes().activeScene(), device, bank);
    engine.runFrames(1);
    // Music has to be playing before a test asks musicMuted(), which reads the mute state of the
    // current background sound.
    sound->playMenuBgSound();
  }
  // The audio sources go before the device they play on.
  void TearDown() override {
    engine.scenes().unloadAll();
    MetaPanelsFixture::TearDown();
  }
  bool musicMuted() const { return sound->currentBackgroundSound()->mute(); }
  petrun::engine::GameObject* settingsPanel() const { return panels.settingUIPanel; }
  int pref(const std::string& key) const { return preferences.getInt(key); }

  int loaderLoads = 0;
  // The device takes its time from the engine's clock, so audio and frames share one time source.
  petrun::engine::NullAudioDevice device{[this] { return engine.time().realClock(); }};
  petrun::game::SoundLibrary bank{SoundBank{silentClips("effect", 25), silentClips("track", 7)}};
  petrun::game::SoundManager* sound = nullptr;
};

TEST_F(SettingsPanelTest, SwitchesFlipTheirPreferencesFromNoneAndFromAForeignValue) {
  struct Case {
    const char* name;
    int stored;  ///< -1: no preference stored
    const char* shownAtFirst;
    int afterTap;
    const char* shownAfterTap;
  };
  // No stored value counts as on, and any stored value here other than 0 shows as off. With
  // nothing stored, the first tap writes 1 and the second 0. From 2, the first tap writes 0 and
  // the second 1, so the odd value is gone after one tap.
  const Case cases[] = {
      {"none stored", -1, "switch_on", 1, "switch_off"},
      {"stored 2", 2, "switch_off", 0, "switch_on"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the second case would start with the values tapped in by the first, and "none
    // stored" would not hold if the cases were reordered.
    preferences.deleteAll();
    if (c.stored >= 0) {
      preferences.setInt(GameDataManager::soundTogglePrefKey, c.stored);
      preferences.setInt(GameDataManager::notificationKey, c.stored);
    }
    if (panels.settingUIPanel) panels.settingUIPanel->destroy();
    build();
    open(settingsPanel());
    EXPECT_EQ(sprite(settingsPanel(), "Window/SoundBtn/Switch"), c.shownAtFirst);
    EXPECT_EQ(sprite(settingsPanel(), "Window/NotificationBtn/Switch"), c.shownAtFirst);
    click(settingsPanel(), "Window/SoundBtn");
    click(settingsPanel(), "Window/NotificationBtn");
    EXPECT_EQ(pref(GameDataManager::soundTogglePrefKey), c.afterTap);
    EXPECT_EQ(pref(GameDataManager::notificationKey), c.afterTap);
    EXPECT_EQ(sprite(settingsPanel(), "Window/SoundBtn/Switch"), c.shownAfterTap);
    EXPECT_EQ(sprite(settingsPanel(), "Window/NotificationBtn/Switch"), c.shownAfterTap);
    EXPECT_EQ(musicMuted(), c.afterTap == 1);
    // Only the sound switch is tapped again, to show that it flips both ways and that the music
    // follows the stored value each time.
    click(settingsPanel(), "Window/SoundBtn");
    EXPECT_EQ(pref(GameDataManager::soundTogglePrefKey), 1 - c.afterTap);
    EXPECT_EQ(musicMuted(), c.afterTap == 0);
    EXPECT_EQ(sprite(settingsPanel(), "Window/SoundBtn/Switch"), c.shownAtFirst);
  }
  EXPECT_TRUE(logged("main on ho"));
  EXPECT_TRUE(logged("main off ho"));
}

TEST_F(SettingsPanelTest, ShowsTheVersionOpensThePrivacyPageAndHidesLogoutFromGuests) {
  auto s = settings();
  s.appVersion = "1.4";
  s.privacyPolicyURL = "https://example.com/privacy";
  rebind(s);
  GameDataManager::isGuest = true;
  build();
  open(settingsPanel());
  EXPECT_EQ(text(settingsPanel(), "Window/VersionText"), "Vr. 1.4");
  EXPECT_FALSE(child(settingsPanel(), "Window/LogoutBtn").activeSelf());
  click(settingsPanel(), "Window/TermsandConditionBtn");
  EXPECT_EQ(browser.opened(), std::vector<std::string>{"https://example.com/privacy"});
  click(settingsPanel(), "Window/CloseButton");
  EXPECT_FALSE(settingsPanel()->activeSelf());
  // The flag changes while the panel is closed and the same panel is reopened, so whether the
  // logout button shows has to be decided on each opening, not once when it is built.
  GameDataManager::isGuest = false;
  open(settingsPanel());
  EXPECT_TRUE(child(settingsPanel(), "Window/LogoutBtn").activeSelf());
}

/// A desktop whose system hands no address to a browser.
class NoBrowser final : public petrun::engine::UrlOpener {
 public:
  // Returning false reports that no browser took the page, which the panel must turn into a
  // message for the player.
  bool openUrl(std::string_view) override { return false; }
};

TEST_F(SettingsPanelTest, OpensTheHowToPlayPageSaysWhenNoBrowserTookAPageAndQuitsOnADesktop) {
  auto s = settings();
  s.privacyPolicyURL = "https://example.com/privacy";
  rebind(s);
  petrun::game::GameServices desktop{.offersQuit = true};
  engine.services().provide<petrun::game::GameServices>(&desktop);
  build();
  open(settingsPanel());
  click(settingsPanel(), "Window/HowToPlayBtn");
  EXPECT_TRUE(panels.howToPlayWebview->activeSelf());
  close(panels.howToPlayWebview);
  NoBrowser none;
  // The opener is replaced while the panel is already open, so the click has to look the service
  // up at that moment instead of using one kept from earlier.
  engine.services().provide<petrun::engine::UrlOpener>(&none);
  click(settingsPanel(), "Window/TermsandConditionBtn");
  EXPECT_EQ(mesgBar->text(), "No browser could be opened for https://example.com/privacy");
  EXPECT_TRUE(mesgBar->isShown());
  EXPECT_FALSE(engine.quitRequested());
  click(settingsPanel(), "Window/QuitBtn");
  EXPECT_TRUE(engine.quitRequested());
  // The desktop services object is local to this test, while the engine belongs to the fixture and
  // is still used in TearDown, so its pointer is withdrawn here.
  engine.services().provide<petrun::game::GameServices>(nullptr);
}

TEST_F(SettingsPanelTest, LogoutEndsTheSignInOnTheServiceThenDeletesTheProfileAndReopensTheMenu) {
  struct Case {
    const char* name;
    int status;
    bool serviceDown;
  };
  // The profile must be deleted and the menu reopened whether the service accepts, answers 404 or
  // cannot be reached. The status 0 is never served, because that case stops the server. Nothing
  // in the loop starts it again, so this case has to stay last.
  const Case cases[] = {{"accepted", 200, false}, {"unknown route", 404, false}, {"no network", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each pass signs in afresh, because the previous logout deleted the profile file.
    signIn();
    GameDataManager::initiated = true;
    loaderLoads = 0;
    if (!panels.settingUIPanel) {
      server.script("/api/v2/auth/logout", 200, "{}");
      build();
    }
    server.script("/api/v2/auth/logout", c.status, "{}");
    if (c.serviceDown) server.stop();
    open(settingsPanel());
    click(settingsPanel(), "Window/LogoutBtn");
    // Logout first waits for the service's answer or failure and then loads a scene, so another
    // poll and frame give both steps time to finish before the checks.
    poll();
    engine.runFrames(1);
    EXPECT_FALSE(std::filesystem::exists(GameDataManager::PlayerDataFilePath()));
    EXPECT_FALSE(GameDataManager::initiated);
    EXPECT_EQ(GameDataManager::SceneToLoad, "MainMenu");
    EXPECT_EQ(loaderLoads, 1);
    if (!c.serviceDown) {
      const auto sent = server.requestsTo("/api/v2/auth/logout");
      ASSERT_FALSE(sent.empty());
      // Requests from earlier passes stay in the list, so the last one is this pass's. It still
      // carries the access token, which therefore has to be read before the profile is deleted.
      EXPECT_EQ(sent.back().header("Authorization"), "Bearer access-1");
    }
    // The loader scene replaced the panels' scene.
    panels = {};
  }
}

}  // namespace
