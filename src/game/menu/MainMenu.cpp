/*
 * Drives the main menu: start() picks the opening state from flags in GameDataManager that outlive
 * the scene, then wires the buttons and shows the chosen hero. Signing in runs from init() or the
 * login panel through the Session's signals to onSignedIn, which fetches the profile, and
 * showStoredProfile then puts the kept data on screen. `signInPending_` marks that a confirmation
 * is awaited, so the profile is fetched once per sign-in. Runs leave through startRun, which
 * stores the run's kind and destination before switching to the "Loader" scene.
 */
#include "game/menu/MainMenu.h"


#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/device/Clipboard.h"
#include "engine/services/Log.h"
#include "engine/services/Preferences.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/menu/AnimateValue.h"
#include "game/menu/BrowserPage.h"
#include "game/menu/MesgBar.h"
#include "game/net/ProfileSync.h"
#include "game/net/Session.h"
#include "game/state/GameDataManager.h"

namespace petrun::game {

namespace {
constexpr float kMarkPopSeconds = 0.5f;
constexpr float kHeroRiseSeconds = 1.0f;
constexpr float kHeroStartY = -15.0f;

// These helpers skip null references, so the methods below can switch elements that are not set in
// the scene without checking each one.
void setActive(engine::GameObject* object, bool active) {
  if (object != nullptr) object->setActive(active);
}
void setActive(engine::Button* button, bool active) {
  if (button != nullptr) button->gameObject().setActive(active);
}
void setText(engine::Text* text, std::string value) {
  if (text != nullptr) text->setText(std::move(value));
}
SoundManager* sound() { return SoundManager::instance(); }
}  // namespace

void MainMenu::awake() {
  SceneSingleton::awake();
  // startRun invokes this by name after its delay; the string must match there.
  registerInvokable("loadLoaderScene", [this] { loadLoaderScene(); });
  profileChanged_ = GameDataManager::profileChanged().connect([this] { UpdateUIInfo(); });
}

void MainMenu::start() {
  // Connected before the branches below because init() calls resume(), and its outcome must find
  // the handlers in place.
  if (Session* session = Session::instance()) {
    sessionConfirmed_ = session->confirmed().connect([this] { onSignedIn(); });
    sessionEnded_ = session->signedOut().connect([this](SignOutReason reason) { onSignedOut(reason); });
    // An app the service no longer serves cannot play signed in from the menu: the update prompt
    // opens with the login panel.
    sessionOutdated_ = session->outdated().connect([session] { session->forget(SignOutReason::Outdated); });
  }
  // The order of the tests decides: an app not yet initiated goes through init() whatever the
  // other flags say, and a guest is never treated as kicked.
  if (!GameDataManager::initiated) {
    init();
  } else if (GameDataManager::isGuest) {
    setText(nameText, "Guest");
    checkAutoLoginPopup();
  } else if (GameDataManager::autoKickUser) {
    // The reason is read before the flags are cleared, and clearing them keeps the next start of
    // the menu from kicking the player again.
    userKick(GameDataManager::isVertionChange);
    GameDataManager::autoKickUser = false;
    GameDataManager::isVertionChange = false;
  } else {
    showName();
    udpateCoins();
    refreshLives();
    setActive(LoginBtn, false);
    checkAutoLivePopup();
    ProfileSync::FetchPlayerData();
  }
  wireButtons();
  UpdateUI();
  showPracticeButton();
}

void MainMenu::wireButtons() {
  const auto bind = [](engine::Button* button, std::function<void()> handler) {
    if (button == nullptr) return;
    // Clearing first leaves the handler below as the button's only listener, so one tap acts once.
    button->removeAllListeners();
    button->addListener(std::move(handler));
  };
  bind(PlayBtn, [this] { OnPlayButtonClicked(); });
  bind(PracticeBtn, [this] { OnPracticeButtonClicked(); });
  bind(LoginBtn, [this] { showLoginPanel(); });
  bind(SettingBtn, [this] { OnSettingBtnClicked(); });
  bind(ShopBtn, [this] { OnShopBtnClicked(); });
  bind(WebsiteBtn, [this] { OnWebsiteBtnClicked(); });
  bind(LifeBtn, [this] { OnLifeBtnClicked(); });
  bind(LeaderBoardBtn, [this] { OnLeaderBoardBtnClicked(); });
  bind(ClaimBtn, [this] { OnClaimButtonClick(); });
}

void MainMenu::init() {
  engine::Preferences& preferences = GameDataManager::preferences();
  // No stored version (a first start, or preferences that were damaged and set aside) is no
  // new version: the stored player stays signed in.
  const std::string stored = preferences.getString(GameDataManager::version, "");
  const std::string running = GameDataManager::settings().appVersion;
  // Composed before the stored version is overwritten, so it shows both, such as "APP Version 1.2
  // | 1.3".
  setText(LogText, "APP Version " + (stored.empty() ? std::string("0") : stored) + " | " + running);
  if (!stored.empty() && stored != running) {
    // A new version starts from a clean profile: the player signs in again.
    GameDataManager::DeletePlayerAttributes();
  }
  // With "1.2" stored and "1.3" running, the profile is deleted and the version written; with
  // nothing stored, it is only written.
  if (stored != running) preferences.setString(GameDataManager::version, running);
  // Read after the possible deletion above; read earlier, it could be the address of a profile
  // that no longer exists.
  const std::string email = GameDataManager::GetEmail();
  engine().log().info("email is " + email);
  // Must be set before resume(), or onSignedIn would ignore the confirmation.
  signInPending_ = true;
  if (email.empty()) {
    setActive(loginPanel, true);
    // `initiated` stays false here, so the next start of the menu runs init() again unless a
    // sign-in or the guest choice has set it by then.
    return;
  }
  GameDataManager::initiated = true;
  GameDataManager::isGuest = false;
  setActive(LoginBtn, false);
  // The stored profile shows while the service is asked, and stays shown when it cannot be reached.
  showStoredProfile();
  if (Session* session = Session::instance()) session->resume();
}

// Runs `proceed` only on a valid result and while this menu still exists; without a Session it
// does nothing.
void MainMenu::whenSessionValid(std::function<void()> proceed) {
  Session* session = Session::instance();
  if (session == nullptr) return;
  // A refusal signs the player out (onSignedOut); a service out of reach is told by the session.
  session->whenValid(lifetime_.guard([proceed = std::move(proceed)](const SessionResult& result) {
    if (result.valid()) proceed();
  }));
}

void MainMenu::onSignedIn() {
  // Later confirmations are ignored until init(), showLoginPanel() or userKick() raises the flag
  // again.
  if (!signInPending_) return;
  signInPending_ = false;
  GameDataManager::initiated = true;
  GameDataManager::isGuest = false;
  setActive(LoginBtn, false);
  fetchProfile();
}

void MainMenu::onSignedOut(SignOutReason reason) {
  if (reason == SignOutReason::Requested) return;  // the settings panel shows it and reloads the menu
  userKick(reason == SignOutReason::Outdated);
}

void MainMenu::fetchProfile() {
  // Only a 200 reply that is a profile replaces the stored one; without one (no reply, an error
  // status, a body that is no profile) the menu shows the profile it kept.
  ProfileSync::FetchPlayerData(lifetime_.guard([this] { onProfileApplied(); }),
                               lifetime_.guard([this](const std::string&) { showStoredProfile(); }));
}

void MainMenu::onProfileApplied() {
  if (LogText != nullptr) LogText->setText(LogText->text() + "\nFrom PlayerAttribute " + GameDataManager::GetEmail());
  showStoredProfile();
  const auto& name = GameDataManager::GetPlayerData().name;
  // A missing name and an empty one are treated alike: both ask the player to choose one.
  if ((!name || name->empty()) && UserNamePanel != nullptr) UserNamePanel->setActive(true);
  checkAutoLivePopup();
}

void MainMenu::showStoredProfile() {
  udpateCoins();
  refreshLives();
  showPracticeButton();
  showName();
}

void MainMenu::udpateCoins() {
  // The count starts from the number on screen: with "40" shown and 100 coins it runs from 40 to
  // 100.
  oldValue = shownWholeNumber(CoinText);
  // An inactive menu starts no routine and keeps the old figure.
  if (CoinText == nullptr || !gameObject().activeInHierarchy()) return;
  AnimateValue(*this, static_cast<float>(oldValue), GameDataManager::GetCoins(), kCountSeconds, CoinText, nullptr);
}

void MainMenu::UpdateUIInfo() {
  if (GameDataManager::isGuest) return;  // a guest's menu shows "Guest" and no coins
  showName();
  udpateCoins();
  refreshLives();
}

void MainMenu::showName() { setText(nameText, GameDataManager::GetPlayerData().name.value_or("")); }

void MainMenu::showPracticeButton() { setActive(PracticeBtn, !GameDataManager::isGuest); }

// Needs a stored address as well as not being a guest, so the lives stay hidden before anyone has
// signed in.
void MainMenu::refreshLives() { setActive(livesGadget, !GameDataManager::isGuest && !GameDataManager::GetEmail().empty()); }

// Shows the stored hero and lets it rise into place. The attributes are loaded first because they
// are read through a pointer.
void MainMenu::UpdateUI() {
  GameDataManager::EnsureLoaded();
  // Any value other than 0 selects the second hero, so the index cannot leave the pair.
  const int32_t hero = GameDataManager::playerAttributes->selectedPlayer == 0 ? 0 : 1;
  highlightCharacter(hero);
  engine::GameObject* shown = hero == 0 ? CharacterImage1 : CharacterImage2;
  setActive(CharacterImage1, hero == 0);
  setActive(CharacterImage2, hero != 0);
  if (shown == nullptr) return;
  engine::Tweens& tweens = engine().tweens();
  // An earlier rise may still be running after quick taps; cancelled first, it cannot pull the
  // hero away from the new starting position.
  tweens.cancel(*shown);
  shown->transform().setLocalPosition({0.0f, kHeroStartY});
  tweens.moveLocalY(*shown, 0.0f, kHeroRiseSeconds).setEase(engine::Ease::easeOutBack);
}

// Resets all four marks to unselected, then swaps the chosen hero's pair, so the result does not
// depend on what was shown before.
void MainMenu::highlightCharacter(int32_t hero) {
  setActive(marloUnselected, true);
  setActive(tavikUnselected, true);
  setActive(marloSelected, false);
  setActive(tavikSelected, false);
  engine::GameObject* selected = hero == 0 ? marloSelected : tavikSelected;
  setActive(hero == 0 ? marloUnselected : tavikUnselected, false);
  if (selected == nullptr) return;
  selected->setActive(true);
  engine::Tweens& tweens = engine().tweens();
  // As with the hero, the old tween must end before the scale is put back to 0.5 to grow to 1.
  tweens.cancel(*selected);
  selected->transform().setLocalScale({0.5f, 0.5f});
  tweens.scale(*selected, engine::Vec2::one(), kMarkPopSeconds).setEase(engine::Ease::easeOutBack);
}

void MainMenu::OnCharacterSlected(int32_t index) {
  engine().log().info(std::to_string(index));
  // Stored before UpdateUI, which takes the hero from the saved attributes and not from `index`.
  GameDataManager::SetSelectedPlayer(index);
  UpdateUI();
  if (SoundManager* s = sound()) s->playBubbleClickSound();
}

// A guest goes straight to a practice run. A signed-in player needs a life first and then a valid
// session; with no lives the tap leads to the purchase panel instead.
void MainMenu::OnPlayButtonClicked() {
  if (SoundManager* s = sound()) s->playClickSound();
  if (GameDataManager::isGuest) {
    startRun(true);
  } else if (GameDataManager::GetLives() > 0) {
    whenSessionValid([this] { startRun(false); });
  } else {
    OnLifeBtnClicked();
  }
}

// Starts without checking lives or the session, unlike a live run.
void MainMenu::OnPracticeButtonClicked() {
  if (SoundManager* s = sound()) s->playClickSound();
  startRun(true);
}

void MainMenu::startRun(bool practice) {
  // Both values must be set before the scene changes: the loading screen reads SceneToLoad, and
  // the run's figures read isPractice.
  GameDataManager::isPractice = practice;
  GameDataManager::SceneToLoad = "Gameplay";
  invoke("loadLoaderScene", kLoadDelay);
}

void MainMenu::loadLoaderScene() { engine().scenes().loadScene("Loader"); }

void MainMenu::openPanel(engine::GameObject* panel) {
  if (panel == nullptr) return;
  panel->setActive(true);
  // Played only when a panel actually opened.
  if (SoundManager* s = sound()) s->playHardClickSound();
}

void MainMenu::OnLifeBtnClicked() {
  if (GameDataManager::isGuest) {
    if (MesgBar* bar = MesgBar::instance()) bar->show("Please login to use this feature", false);
    return;
  }
  if (GameDataManager::GetLives() != kMaxLives) {
    openPanel(PurchaseLivesUIPanel);
  } else if (MesgBar* bar = MesgBar::instance()) {
    // No offers at the cap; the tap still answers, so it does not look broken.
    bar->show("You can only have three LIVES at a time", false);
  }
}

void MainMenu::OnShopBtnClicked() { openPanel(ShopUIPanel); }
void MainMenu::OnLeaderBoardBtnClicked() { openPanel(LeaderBoardUIPanel); }
void MainMenu::OnClaimButtonClick() { openPanel(ClaimPanel); }

void MainMenu::OnSettingBtnClicked() {
  openPanel(SettingUIPanel);
  engine::Clipboard* clipboard = engine().services().find<engine::Clipboard>();
  if (clipboard != nullptr && LogText != nullptr) clipboard->setText(LogText->text());
}

void MainMenu::OnWebsiteBtnClicked() { openInBrowser(engine(), GameDataManager::settings().websiteURL); }

void MainMenu::showLoginPanel() {
  // Raised so that the confirmation of this sign-in is acted on, even if an earlier one was
  // already handled.
  signInPending_ = true;
  setActive(otpPanel, false);
  setActive(loginPanel, true);
}

void MainMenu::checkAutoLoginPopup() {
  if (!GameDataManager::showAutoLoginPopup) return;
  // Cleared before acting, so the request is honoured once and does not return with the next menu.
  GameDataManager::showAutoLoginPopup = false;
  showLoginPanel();
}

// Called both at the start of the menu and after a profile arrives; whichever comes first uses up
// the flag. With full lives the player gets the message, not the panel.
void MainMenu::checkAutoLivePopup() {
  if (!GameDataManager::showAutoLivePopup) return;
  GameDataManager::showAutoLivePopup = false;
  OnLifeBtnClicked();
}

// Relies on the caller having set isGuest, which showPracticeButton and refreshLives read. Setting
// `initiated` makes a later start of the menu take the guest branch.
void MainMenu::guestLoginProceed() {
  showPracticeButton();
  setActive(loginPanel, false);
  setText(nameText, "Guest");
  GameDataManager::initiated = true;
  refreshLives();
}

void MainMenu::showSignedOut() {
  // "0" also reads back as a whole number, so the next player's coins count up from 0.
  setText(CoinText, "0");
  setText(nameText, "");
  // The name and claim panels belong to a signed-in player too; the name panel has no close
  // control, so left open it would keep a signed-out player from the sign-in panel.
  for (engine::GameObject* panel :
       {LeaderBoardUIPanel, ShopUIPanel, PurchaseLivesUIPanel, SettingUIPanel, ClaimPanel, UserNamePanel}) {
    setActive(panel, false);
  }
  setActive(livesGadget, false);
  setActive(LoginBtn, true);
}

// Closes everything that belongs to a signed-in player before opening the login panel, then gives
// the reason: the update pop-up for a version change, otherwise the message bar.
void MainMenu::userKick(bool versionChanged) {
  signInPending_ = true;
  showSignedOut();
  setActive(otpPanel, false);
  setActive(loginPanel, true);
  if (versionChanged) {
    openUpdatePopup();
  } else if (MesgBar* bar = MesgBar::instance()) {
    bar->show("Session Expired", true);
  }
}

void MainMenu::openUpdatePopup() { setActive(updatePopup, true); }

void MainMenu::onApplicationFocus(bool focused) {
  // Only regaining focus in the menu, with a stored address, leads to a refresh; during gameplay
  // nothing is asked.
  if (!focused || GameDataManager::isGameplayActive || GameDataManager::GetEmail().empty()) return;
  // A sign-in still under way fetches the profile itself once it is confirmed.
  const bool fetchedOnConfirmation = signInPending_;
  whenSessionValid([fetchedOnConfirmation] {
    if (!fetchedOnConfirmation) ProfileSync::FetchPlayerData();
  });
}

}  // namespace petrun::game
