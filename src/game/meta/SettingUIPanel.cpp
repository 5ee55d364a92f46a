#include "game/meta/SettingUIPanel.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/device/UrlOpener.h"
#include "engine/services/Log.h"
#include "engine/services/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/meta/PanelPopIn.h"
#include "game/net/Session.h"
#include "game/state/GameDataManager.h"

namespace petrun::game {

namespace {

/// Opens the main menu afresh; runs after the logout, when the panel may be gone, so it holds
/// only the engine.
void reopenMenu(engine::Engine& engine) {
  GameDataManager::initiated = false;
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
}

void SettingUIPanel::onEnable() {
  popInPanel(gameObject());
  if (LogoutBtn) LogoutBtn->gameObject().setActive(!GameDataManager::isGuest);
}

void SettingUIPanel::onDisable() {
  if (SoundManager* sound = SoundManager::instance()) sound->playClickSound();
}

void SettingUIPanel::showSwitch(engine::Image* image, int preference) const {
  if (image) image->setSprite(preference == 0 ? OnSprite : OffSprite);
}

void SettingUIPanel::OnSoundBtnClicked() {
  engine::Preferences& preferences = GameDataManager::preferences();
  const int muted = preferences.getInt(GameDataManager::soundTogglePrefKey) != 0 ? 0 : 1;
  preferences.setInt(GameDataManager::soundTogglePrefKey, muted);
  showSwitch(SoundImage, muted);
  if (SoundManager* sound = SoundManager::instance()) sound->mute(muted == 1);
}

void SettingUIPanel::OnNotificationBtnClicked() {
  engine::Preferences& preferences = GameDataManager::preferences();
  const int off = preferences.getInt(GameDataManager::notificationKey) != 0 ? 0 : 1;
  preferences.setInt(GameDataManager::notificationKey, off);
  showSwitch(NotificationImage, off);
}

void SettingUIPanel::OnTermsandConditionBtnClicked() {
  const std::string& address = GameDataManager::settings().privacyPolicyURL;
  engine::UrlOpener* opener = engine().services().find<engine::UrlOpener>();
  if (address.empty() || !opener) {
    GameDataManager::log().warning("No privacy-policy page to open");
    return;
  }
  opener->openUrl(address);
}

void SettingUIPanel::OnLogoutBtnClicked() {
  if (loggingOutNow_) return;
  loggingOutNow_ = true;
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
