#include "game/menu/LoginPanel.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/ui/InputField.h"
#include "game/menu/MainMenu.h"
#include "game/menu/MesgBar.h"
#include "game/menu/PopIn.h"
#include "game/menu/Shake.h"
#include "game/net/WebServiceManager.h"
#include "game/state/GameDataManager.h"
#include "protocol/PlayerJson.h"

namespace petrun::game {

namespace {
constexpr engine::Vec2 kOpenScale{1.2f, 1.2f};
}

void requestLoginCode(const std::string& email, std::function<void(const std::string&, int64_t)> onReply) {
  WebServiceManager* web = WebServiceManager::instance();
  if (web == nullptr) return;
  web->APIRequest("Auth", "login", RequestMethod::Post,
                  {{"email", email}, {"platform", GameDataManager::GetPlatform()},
                   {"version", GameDataManager::settings().appVersion}},
                  std::move(onReply), nullptr, true);
}

std::string replyError(const std::string& body) {
  if (body.empty()) return "";
  try {
    return protocol::player_json::readApiResult(body).error;
  } catch (const std::exception&) {
    return "";
  }
}

void LoginPanel::onEnable() { popIn(gameObject(), kOpenScale); }

void LoginPanel::onLoginHandler() {
  const std::string email = emailTxt != nullptr ? emailTxt->text() : "";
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
    if (otpPanel != nullptr) otpPanel->setActive(true);
    return;
  }
  if (replyError(body) == "ERR_OLDVERSION") {
    if (MainMenu* menu = MainMenu::instance()) menu->openUpdatePopup();
    return;
  }
  if (MesgBar* bar = MesgBar::instance()) bar->show("Login Response Error " + std::to_string(status), true);
}

}  // namespace petrun::game
