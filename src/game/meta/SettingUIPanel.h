#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace petrun::engine {
class Button;
class Image;
class Text;
}  // namespace petrun::engine

namespace petrun::game {

/// The settings pop-up: the sound and reminder switches, the app version, the privacy-policy
/// link and logout.
///
/// Responsible for the two switch preferences ("SoundTogglePrefKey5" and "notificationKey": 0 or
/// missing is on, any other value off; the panel writes 0 and 1), muting the music at once, and
/// logout: the Session ends the sign-in (the service is told, best effort) and forgets the
/// profile, then the panel opens the main menu afresh through the loading screen. References set
/// by the builder.
class SettingUIPanel final : public engine::Component {
  PETRUN_COMPONENT(SettingUIPanel)
 public:
  void awake() override;
  void onEnable() override;
  void onDisable() override;

  void OnSoundBtnClicked();
  void OnNotificationBtnClicked();
  void OnTermsandConditionBtnClicked();
  void OnLogoutBtnClicked();
  void OnBackBtnClicked();

  /// Raised when logout begins; the main menu shows its login button. Main thread only.
  engine::Event<>& loggingOut() { return loggingOut_; }

  engine::Button* BackBtn = nullptr;
  engine::Button* SoundBtn = nullptr;
  engine::Button* NotificationBtn = nullptr;
  engine::Button* TermsandConditionBtn = nullptr;
  engine::Button* LogoutBtn = nullptr;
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
