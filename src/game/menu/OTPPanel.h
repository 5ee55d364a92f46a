#pragma once

#include <string>

#include "engine/core/Component.h"
#include "game/menu/Lifetime.h"

namespace petrun::engine {
class GameObject;
class InputField;
class Text;
}  // namespace petrun::engine

namespace petrun::game {

/// How a countdown is written.
enum class TimeFormat { DaysHoursMinutesSeconds = 0, HoursMinutesSeconds = 1, MinutesSeconds = 2, Seconds = 3 };

/// The panel that asks for the one-time code sent by mail and signs the player in with it.
///
/// Responsible for the code's validity countdown "Code Expires in 02:00" (shown on physics steps,
/// counted to the code's expiry on the service clock, so time away from the app counts once; at
/// 1 s left it ends at 00:00 and the button becomes "Resend"), for resending the code, and for
/// the sign-in "authenicate": on success the Session keeps the tokens and signs in to the game
/// service; a refused code keeps the countdown running. The references are set by the builder;
/// a reply after the panel is gone is dropped.
class OTPPanel final : public engine::Component {
  PETRUN_COMPONENT(OTPPanel)

 public:
  /// Seconds a code is valid for.
  static constexpr float kCodeSeconds = 120.0f;

  void onEnable() override;
  void onDisable() override;
  void fixedUpdate() override;

  void onSubmitHandler();
  void onCloseHandler();

  /// `seconds` written in `format` (whole seconds, each field at least two digits), with a
  /// field of hundredths when `showMilliseconds`.
  static std::string formatTime(double seconds, TimeFormat format, bool showMilliseconds);

  engine::InputField* codeTxt = nullptr;
  engine::InputField* emailTxt = nullptr;  ///< the login panel's e-mail input
  engine::Text* countdownTxt = nullptr;
  engine::Text* buttonTxt = nullptr;
  engine::GameObject* loginPanel = nullptr;
  bool resendFlag = false;
  double countdownInternal = kCodeSeconds;
  bool countdownOver = false;
  TimeFormat countdownFormatting = TimeFormat::MinutesSeconds;
  bool showMilliseconds = false;
  /// Seconds the code is valid for from the moment the panel opens (the code request's reply
  /// sets it).
  float countdownTime = kCodeSeconds;

 private:
  /// Counts down `countdownTime` from now.
  void startCountdown();
  void endCountdown();
  void showCountdown();
  std::string email() const;
  void onResendResponse(const std::string& body, int64_t status);
  void onAuthenticateResponse(const std::string& body, int64_t status);

  double expiresAtMs_ = 0;  ///< service-clock milliseconds
  Lifetime lifetime_;
};

}  // namespace petrun::game
