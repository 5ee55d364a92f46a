/*
 * Binds the settings buttons to their handlers once, on awake, and draws both switches from the
 * stored preferences. What depends on the guest state, the logout button and the place of QUIT, is
 * redone on each enabling, so a changed sign-in shows at the next opening. The switch handlers
 * store the flipped value and then redraw from it, while logout passes control to the session and
 * ends in a scene load.
 */
#include "game/meta/SettingUIPanel.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/services/Log.h"
#include "engine/services/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/menu/BrowserPage.h"
#include "game/meta/PanelPopIn.h"
#include "game/net/Session.h"
#include "game/state/GameDataManager.h"

namespace petrun::game {

namespace {

/// Opens the main menu afresh; runs after the logout, when the panel may be gone, so it holds
/// only the engine.
void reopenMenu(engine::Engine& engine) {
  GameDataManager::initiated = false;
  // Set ahead of the load, so the loading scene finds the menu named as its target.
  GameDataManager::SceneToLoad = "MainMenu";
  engine.scenes().loadScene("Loader");
}

}  // namespace

void SettingUIPanel::awake() {
  if (VersionText) VersionText->setText("Vr. " + GameDataManager::settings().appVersion);
  engine::Preferences& preferences = GameDataManager::preferences();
  showSwitch(SoundImage, preferences.getInt(GameDataManager::soundTogglePrefKey));
  const int reminders = preferences.getInt(GameDataManager::notificationKey);
  showSwitch(NotificationImage, reminders);
  GameDataManager::log().info(reminders != 0 ? "main off ho" : "main on ho");
  if (BackBtn) BackBtn->addListener([this] { OnBackBtnClicked(); });
  if (SoundBtn) SoundBtn->addListener([this] { OnSoundBtnClicked(); });
  if (NotificationBtn) NotificationBtn->addListener([this] { OnNotificationBtnClicked(); });
  if (TermsandConditionBtn) TermsandConditionBtn->addListener([this] { OnTermsandConditionBtnClicked(); });
  if (LogoutBtn) LogoutBtn->addListener([this] { OnLogoutBtnClicked(); });
  if (HowToPlayBtn) HowToPlayBtn->addListener([this] { OnHowToPlayBtnClicked(); });
  if (QuitBtn) QuitBtn->addListener([this] { OnQuitBtnClicked(); });
}

void SettingUIPanel::onEnable() {
  popInPanel(gameObject());
  if (LogoutBtn) LogoutBtn->gameObject().setActive(!GameDataManager::isGuest);
  // QUIT stands beside LOG OUT, or alone in the middle for a guest.
  if (QuitBtn && LogoutBtn) {
    const engine::Vec2 at = QuitBtn->transform().localPosition();
    // For a signed-in player QUIT mirrors LOG OUT about the centre: with LOG OUT at x 150, QUIT
    // goes to -150, its y unchanged.
    QuitBtn->transform().setLocalPosition({GameDataManager::isGuest ? 0.0f : -LogoutBtn->transform().localPosition().x, at.y});
  }
}

void SettingUIPanel::onDisable() {
  // Closing by the back button passes here too, so OnBackBtnClicked plays no click of its own.
  if (SoundManager* sound = SoundManager::instance()) sound->playClickSound();
}

void SettingUIPanel::showSwitch(engine::Image* image, int preference) const {
  if (image) image->setSprite(preference == 0 ? OnSprite : OffSprite);
}

void SettingUIPanel::OnSoundBtnClicked() {
  engine::Preferences& preferences = GameDataManager::preferences();
  // Any value other than 0 turns to 0, and 0 turns to 1: a stored 5 reads as off, and the next
  // press switches the sound on.
  const int muted = preferences.getInt(GameDataManager::soundTogglePrefKey) != 0 ? 0 : 1;
  preferences.setInt(GameDataManager::soundTogglePrefKey, muted);
  showSwitch(SoundImage, muted);
  if (SoundManager* sound = SoundManager::instance()) sound->mute(muted == 1);
}

void SettingUIPanel::OnNotificationBtnClicked() {
  engine::Preferences& preferences = GameDataManager::preferences();
  const int off = preferences.getInt(GameDataManager::notificationKey) != 0 ? 0 : 1;
  // Only the preference changes here; the reminders' key is looked at when the app next loses
  // focus or quits.
  preferences.setInt(GameDataManager::notificationKey, off);
  showSwitch(NotificationImage, off);
}

void SettingUIPanel::OnTermsandConditionBtnClicked() { openInBrowser(engine(), GameDataManager::settings().privacyPolicyURL); }

void SettingUIPanel::OnHowToPlayBtnClicked() {
  if (howToPlayPanel) howToPlayPanel->setActive(true);
  if (SoundManager* sound = SoundManager::instance()) sound->playHardClickSound();
}

void SettingUIPanel::OnQuitBtnClicked() { engine().requestQuit(); }

void SettingUIPanel::OnLogoutBtnClicked() {
  // The flag stays set for the panel's lifetime, so a second press while the session is still
  // ending cannot start another logout.
  if (loggingOutNow_) return;
  loggingOutNow_ = true;
  // Listeners run before the session is asked to end the sign-in.
  loggingOut_.emit();
  engine::Engine& app = engine();
  Session* session = Session::instance();
  if (session == nullptr) {
    GameDataManager::log().error("no session to log out of");
    reopenMenu(app);
    return;
  }
  session->logOut([&app] { reopenMenu(app); });
}

void SettingUIPanel::OnBackBtnClicked() { gameObject().setActive(false); }

}  // namespace petrun::game
