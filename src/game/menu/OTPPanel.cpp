/*
 * Runs the one-time code step of the sign-in. Opening the panel clears the code and starts a
 * countdown to an expiry time on the service clock, which the physics steps then check. While it
 * runs, the button sends the typed code; once it ends, `resendFlag` turns the same button into a
 * request for a new code, and a successful reply starts the countdown again. An accepted code goes
 * to the Session, and only when that signs in does the panel close.
 */
#include "game/menu/OTPPanel.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/menu/LoginPanel.h"
#include "game/menu/MesgBar.h"
#include "game/menu/PopIn.h"
#include "game/menu/Shake.h"
#include "game/net/ServiceFailure.h"
#include "game/net/Session.h"
#include "game/net/WebServiceManager.h"
#include "game/state/GameDataManager.h"
#include "game/state/ServerClock.h"

namespace petrun::game {

namespace {
constexpr engine::Vec2 kOpenScale{1.2f, 1.2f};
constexpr const char* kExpiresIn = "Code Expires in ";

void showError(const std::string& text) {
  if (MesgBar* bar = MesgBar::instance()) bar->show(text, true);
}
}  // namespace

// Fractions are cut, not rounded, and negative times count as 0. The largest field does not wrap:
// 3725 s gives "62:05" as MinutesSeconds but "01:02:05" as HoursMinutesSeconds. Hundredths come
// from the remainder, so 65.25 s with milliseconds on reads "01:05:25".
std::string OTPPanel::formatTime(double seconds, TimeFormat format, bool showMilliseconds) {
  const double clamped = seconds > 0 ? seconds : 0;
  const auto s = static_cast<long long>(clamped);
  const auto hundredths = static_cast<long long>(std::fmod(clamped * 100.0, 100.0));
  char text[64];
  switch (format) {
    case TimeFormat::DaysHoursMinutesSeconds:
      std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld:%02lld", s / 86400, (s / 3600) % 24, (s / 60) % 60, s % 60);
      break;
    case TimeFormat::HoursMinutesSeconds:
      std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
      break;
    case TimeFormat::MinutesSeconds:
      std::snprintf(text, sizeof text, "%02lld:%02lld", s / 60, s % 60);
      break;
    case TimeFormat::Seconds:
      std::snprintf(text, sizeof text, "%02lld", s);
      break;
  }
  std::string written = text;
  if (showMilliseconds) {
    std::snprintf(text, sizeof text, ":%02lld", hundredths);
    written += text;
  }
  return written;
}

void OTPPanel::onEnable() {
  resendFlag = false;
  if (codeTxt != nullptr) codeTxt->setText("");
  if (buttonTxt != nullptr) buttonTxt->setText("Submit");
  startCountdown();
  // Starts above full size, so the panel shrinks into place instead of growing.
  popIn(gameObject(), kOpenScale);
}

void OTPPanel::onDisable() {
  if (codeTxt != nullptr) codeTxt->setText("");  // a used code is not left in the field
  if (buttonTxt != nullptr) buttonTxt->setText("Submit");
}

void OTPPanel::startCountdown() {
  countdownOver = false;
  countdownInternal = countdownTime;
  // The clock counts milliseconds and `countdownTime` seconds: 120 s puts the expiry 120000 ms
  // ahead.
  expiresAtMs_ = ServerClock::instance().ServerNowMillis() + countdownTime * 1000.0;
  showCountdown();
}

void OTPPanel::showCountdown() {
  if (countdownTxt != nullptr) {
    countdownTxt->setText(kExpiresIn + formatTime(countdownInternal, countdownFormatting, showMilliseconds));
  }
}

void OTPPanel::fixedUpdate() {
  if (countdownOver) return;
  // Counted from the code's expiry on the clock, so time spent away from the app, with or
  // without frames meanwhile, is taken off once.
  countdownInternal = std::max(0.0, (expiresAtMs_ - ServerClock::instance().ServerNowMillis()) / 1000.0);
  // Ends with up to a second left: at 1.4 s the text reads "00:01", and at 1.0 s endCountdown()
  // writes "00:00" and offers the resend.
  if (countdownInternal > 1) {
    showCountdown();
  } else {
    endCountdown();
  }
}

void OTPPanel::endCountdown() {
  if (countdownOver) return;
  countdownOver = true;
  resendFlag = true;
  if (buttonTxt != nullptr) buttonTxt->setText("Resend");
  countdownInternal = 0;
  showCountdown();
}

// The address typed in the login panel comes first; the stored one serves only when no input is
// set.
std::string OTPPanel::email() const { return emailTxt != nullptr ? emailTxt->text() : GameDataManager::GetEmail(); }

void OTPPanel::onSubmitHandler() {
  WebServiceManager* web = WebServiceManager::instance();
  // Checked before the code field, because a resend needs no typed code.
  if (resendFlag) {
    requestLoginCode(email(), lifetime_.guard([this](const std::string& body, int64_t status) { onResendResponse(body, status); }));
    return;
  }
  const std::string code = codeTxt != nullptr ? codeTxt->text() : "";
  if (code.empty()) {
    showError("Token Required");
    shake(codeTxt != nullptr ? &codeTxt->gameObject() : nullptr);
    return;
  }
  if (web == nullptr) return;
  web->APIRequest("Auth", "authenicate", RequestMethod::Post, {{"email", email()}, {"token", code}},
                  lifetime_.guard([this](const std::string& body, int64_t status) { onAuthenticateResponse(body, status); }),
                  nullptr);
}

void OTPPanel::onResendResponse(const std::string& body, int64_t status) {
  // A failed resend leaves `resendFlag` set and the button on "Resend", so the player can try
  // again at once.
  if (status != 200) {
    showError(codeRequestProblem(body, status));
    return;
  }
  if (codeTxt != nullptr) codeTxt->setText("");
  resendFlag = false;
  // Must be set before startCountdown(), which reads it. A reply that names no validity falls back
  // to 120 s.
  countdownTime = static_cast<float>(codeValiditySeconds(body).value_or(kCodeSeconds));
  startCountdown();
  if (buttonTxt != nullptr) buttonTxt->setText("Submit");
  if (MesgBar* bar = MesgBar::instance()) bar->show("A new code is on its way", false);
}

void OTPPanel::onAuthenticateResponse(const std::string& body, int64_t status) {
  if (!gameObject().activeInHierarchy()) return;  // closed while the code was checked: back at the e-mail
  if (status != 200) {
    const ServiceFailure failure = failureOfStatus(status);
    // A busy service is told apart from a refusal, so the player is not led to doubt a code that
    // was never judged.
    showError(failure == ServiceFailure::Busy ? problemText(failure) + " Please try again."
                                              : "Authenicate code may be wrong or expired");
    return;
  }
  Session* session = Session::instance();
  const std::string address = email();
  // Status 200 is not enough: the Session must also accept the reply body, otherwise the panel
  // stays open with the same message as a refused code.
  if (session == nullptr || !session->signIn(address, body)) {
    showError("Authenicate code may be wrong or expired");
    return;
  }
  gameObject().setActive(false);
  if (SoundManager* sound = SoundManager::instance()) sound->playBubblePopSound();
  // Cleared only after the sign-in, since email() reads this field.
  if (emailTxt != nullptr) emailTxt->setText("");
}

void OTPPanel::onCloseHandler() {
  gameObject().setActive(false);
  if (loginPanel != nullptr) loginPanel->setActive(true);
}

}  // namespace petrun::game
