#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/SceneSingleton.h"
#include "game/menu/Lifetime.h"
#include "game/net/SessionResult.h"

namespace petrun::engine {
class Button;
class GameObject;
class Text;
}  // namespace petrun::engine

namespace petrun::game {

/// The controller of the scene "MainMenu": who is playing, and what the menu's buttons do.
///
/// Responsible for the start-up of an app run (the stored app version; the stored player shown
/// while the Session resumes the sign-in, or the login panel), for the later visits after a run
/// (guest, signed out by a refused session, signed in: the profile fetched again), for the shown name, coins (counting up) and lives, the hero choice and its
/// animation, starting live and practice runs through the loading screen, opening the panels by
/// activating them, a session check when the app regains focus, fetching the profile once a
/// sign-in is confirmed, and showing the player signed out (`userKick`) when the Session says so.
/// It refreshes name and coins whenever a profile is applied. The references are set by the
/// builder; replies after the menu is gone are dropped.
class MainMenu final : public engine::SceneSingleton<MainMenu> {
  PETRUN_COMPONENT(MainMenu)

 public:
  /// Seconds between a play button and the loading screen (the click sound plays meanwhile).
  static constexpr float kLoadDelay = 0.5f;
  /// Seconds the coin display takes to count to a new balance.
  static constexpr float kCountSeconds = 0.5f;
  static constexpr int32_t kMaxLives = 3;

  void awake() override;
  void start() override;
  void onApplicationFocus(bool focused) override;

  void init();
  void fetchProfile();
  /// After the fetched profile was applied: shows it and asks a player without a name for one.
  void onProfileApplied();
  /// Shows the stored profile's name, balance and lives (the fetched one, or the one kept when
  /// the service sent none).
  void showStoredProfile();
  void udpateCoins();
  void UpdateUIInfo();
  void UpdateUI();
  void OnCharacterSlected(int32_t index);
  void refreshLives();

  void OnPlayButtonClicked();
  void OnPracticeButtonClicked();
  void OnLifeBtnClicked();
  void OnShopBtnClicked();
  void OnLeaderBoardBtnClicked();
  void OnClaimButtonClick();
  void OnSettingBtnClicked();
  void OnWebsiteBtnClicked();
  void showLoginPanel();
  /// The guest choice of the login panel: hides it and shows the menu for a guest.
  void guestLoginProceed();
  /// Shows the player signed out by the service: a refused session (`versionChanged` false,
  /// "Session Expired") or an outdated app (the update pop-up).
  void userKick(bool versionChanged);
  /// Shows the menu signed out (no name, no coins, no lives, the sign-in button) with every
  /// panel of a signed-in player closed; the profile itself is left to the caller.
  void showSignedOut();
  void openUpdatePopup();

  /// Keeps a connection to a panel's event for as long as the menu lives.
  void keep(engine::Connection connection) { connections_.push_back(std::move(connection)); }

  engine::GameObject* SettingUIPanel = nullptr;
  engine::GameObject* ShopUIPanel = nullptr;
  engine::GameObject* PurchaseLivesUIPanel = nullptr;
  engine::GameObject* LeaderBoardUIPanel = nullptr;
  engine::GameObject* ClaimPanel = nullptr;
  engine::GameObject* UserNamePanel = nullptr;
  engine::GameObject* loginPanel = nullptr;
  engine::GameObject* otpPanel = nullptr;
  engine::GameObject* HowToPlayWebview = nullptr;
  engine::GameObject* updatePopup = nullptr;
  /// The lives display with the countdown to the next life (it refreshes itself on every applied
  /// profile); shown only to a signed-in player.
  engine::GameObject* livesGadget = nullptr;

  engine::Text* LogText = nullptr;
  engine::Text* CoinText = nullptr;
  engine::Text* nameText = nullptr;

  engine::Button* PlayBtn = nullptr;
  engine::Button* LoginBtn = nullptr;
  engine::Button* SettingBtn = nullptr;
  engine::Button* ClaimBtn = nullptr;
  engine::Button* ShopBtn = nullptr;
  engine::Button* WebsiteBtn = nullptr;
  engine::Button* LifeBtn = nullptr;
  engine::Button* LeaderBoardBtn = nullptr;
  engine::Button* PracticeBtn = nullptr;

  engine::GameObject* marloSelected = nullptr;
  engine::GameObject* marloUnselected = nullptr;
  engine::GameObject* tavikSelected = nullptr;
  engine::GameObject* tavikUnselected = nullptr;
  engine::GameObject* CharacterImage1 = nullptr;
  engine::GameObject* CharacterImage2 = nullptr;

  int32_t oldValue = 0;

 private:
  void wireButtons();
  void startRun(bool practice);
  void loadLoaderScene();
  void checkAutoLoginPopup();
  void checkAutoLivePopup();
  void highlightCharacter(int32_t hero);
  void openPanel(engine::GameObject* panel);
  void showName();
  void showPracticeButton();
  /// Runs `proceed` once the Session holds the sign-in valid.
  void whenSessionValid(std::function<void()> proceed);
  /// A sign-in was confirmed or renewed: one the menu waits for goes on to the profile.
  void onSignedIn();
  void onSignedOut(SignOutReason reason);

  /// The menu shows a player whose sign-in is not yet confirmed (or nobody): the next confirmed
  /// sign-in fetches the profile.
  bool signInPending_ = false;
  engine::Connection profileChanged_;
  engine::Connection sessionConfirmed_, sessionEnded_, sessionOutdated_;
  std::vector<engine::Connection> connections_;
  Lifetime lifetime_;
};

}  // namespace petrun::game
