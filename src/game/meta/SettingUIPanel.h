#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace petrun::engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace petrun::engine

namespace petrun::game {

/// The settings pop-up: the sound and reminder switches, the app version, the how-to-play page,
/// the privacy-policy link, logout and, on a desktop, quitting the game.
///
/// Responsible for the two switch preferences ("SoundTogglePrefKey5" and "notificationKey": 0 or
/// missing is on, any other value off; the panel writes 0 and 1), muting the music at once, and
/// logout: the Session ends the sign-in (the service is told, best effort) and forgets the
/// profile, then the panel opens the main menu afresh through the loading screen. The
/// how-to-play panel opens over the settings; QUIT ends the app at the next frame. References set
/// by the builder (`QuitBtn` only where the build offers quitting).
class SettingUIPanel final : public engine::Component {
  PETRUN_COMPONENT(SettingUIPanel)
 public:
  void awake() override;
  void onEnable() override;
  void onDisable() override;

  void OnSoundBtnClicked();
  void OnNotificationBtnClicked();
  void OnTermsandConditionBtnClicked();
  void OnHowToPlayBtnClicked();
  void OnLogoutBtnClicked();
  void OnQuitBtnClicked();
  void OnBackBtnClicked();

  /// Raised when logout begins; the main menu shows its login button. Main thread only.
  engine::Event<>& loggingOut() { return loggingOut_; }

  engine::Button* BackBtn = nullptr;
  engine::Button* SoundBtn = nullptr;
  engine::Button* NotificationBtn = nullptr;
  engine::Button* TermsandConditionBtn = nullptr;
  engine::Button* LogoutBtn = nullptr;
  engine::Button* HowToPlayBtn = nullptr;
  engine::Button* QuitBtn = nullptr;
  engine::GameObject* howToPlayPanel = nullptr;
  engine::Image* SoundImage = nullptr;
  engine::Image* NotificationImage = nullptr;
  std::string OnSprite;
  std::string OffSprite;
  engine::Text* VersionText = nullptr;

 private:
  void showSwitch(engine::Image* image, int preference) const;

  engine::Event<> loggingOut_;
  bool loggingOutNow_ = false;
};

}  // namespace petrun::game
