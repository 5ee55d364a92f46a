/*
 * Takes the player from an e-mail address to the code panel: the tap handler cleans and checks the
 * address, requestLoginCode sends it, and the reply either opens the code panel or explains the
 * refusal. The free functions read the reply's JSON and stand apart from the panel, so other code
 * can request a code and interpret the answer the same way.
 */
#include "game/menu/LoginPanel.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/ui/InputField.h"
#include "game/menu/MainMenu.h"
#include "game/menu/MesgBar.h"
#include "game/menu/OTPPanel.h"
#include "game/menu/PopIn.h"
#include "game/menu/Shake.h"
#include "game/net/ServiceFailure.h"
#include "game/net/WebServiceManager.h"
#include "game/state/GameDataManager.h"
#include "protocol/PlayerJson.h"

namespace petrun::game {

namespace {
constexpr engine::Vec2 kOpenScale{1.2f, 1.2f};

std::string withoutSurroundingSpace(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  // For "  abc " the first kept index is 2 and the last 4, so the length is 4 - 2 + 1 = 3.
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A body that cannot be parsed becomes an empty result, so callers see no error code and no
// validity instead of an exception.
protocol::ApiResult replyResult(const std::string& body) {
  try {
    return protocol::player_json::readApiResult(body);
  } catch (const std::exception&) {
    return {};
  }
}
}  // namespace

void requestLoginCode(const std::string& email, std::function<void(const std::string&, int64_t)> onReply) {
  WebServiceManager* web = WebServiceManager::instance();
  // Without the service `onReply` is never called, so a caller must not rely on hearing back.
  if (web == nullptr) return;
  web->APIRequest("Auth", "login", RequestMethod::Post,
                  {{"email", email}, {"platform", GameDataManager::GetPlatform()},
                   {"version", GameDataManager::settings().appVersion}},
                  std::move(onReply), nullptr);
}

std::string replyError(const std::string& body) { return replyResult(body).error; }

std::optional<double> codeValiditySeconds(const std::string& body) {
  const std::optional<int64_t> seconds = replyResult(body).expiresIn;
  // Zero or a negative validity counts as none, which lets the caller fall back to its own
  // default.
  if (!seconds || *seconds <= 0) return std::nullopt;
  return static_cast<double>(*seconds);
}

std::string codeRequestProblem(const std::string& body, int64_t status) {
  if (replyError(body) == "ERR_FIELD") return "Invalid Email Address";
  return problemText(failureOfStatus(status)) + " Please try again.";
}

void LoginPanel::onEnable() { popIn(gameObject(), kOpenScale); }

void LoginPanel::onLoginHandler() {
  // What reaches the service and the code panel is the address without the spaces around it.
  const std::string email = withoutSurroundingSpace(emailTxt != nullptr ? emailTxt->text() : "");
  // Writes back only when trimming changed something, so the field shows the address that is sent.
  if (emailTxt != nullptr && emailTxt->text() != email) emailTxt->setText(email);
  if (!GameDataManager::IsValidEmail(email)) {
    if (MesgBar* bar = MesgBar::instance()) bar->show("Invalid Email Address", true);
    shake(emailTxt != nullptr ? &emailTxt->gameObject() : nullptr);
    return;
  }
  requestLoginCode(email, lifetime_.guard([this](const std::string& body, int64_t status) { onLoginResponse(body, status); }));
}

void LoginPanel::onLoginResponse(const std::string& body, int64_t status) {
  if (status == 200) {
    gameObject().setActive(false);
    if (otpPanel != nullptr) {
      if (auto* codePanel = otpPanel->getComponent<OTPPanel>()) {
        // Set before the panel is activated, so the countdown length is in place when it opens; a
        // reply without a usable validity gives kCodeSeconds.
        codePanel->countdownTime = static_cast<float>(codeValiditySeconds(body).value_or(OTPPanel::kCodeSeconds));
      }
      otpPanel->setActive(true);
    }
    return;
  }
  // Tested before the general message, because an outdated app needs the update pop-up and trying
  // again would not help.
  if (replyError(body) == "ERR_OLDVERSION") {
    if (MainMenu* menu = MainMenu::instance()) menu->openUpdatePopup();
    return;
  }
  if (MesgBar* bar = MesgBar::instance()) bar->show(codeRequestProblem(body, status), true);
}

}  // namespace petrun::game
