#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "game/menu/Lifetime.h"

namespace petrun::engine {
class GameObject;
class InputField;
}  // namespace petrun::engine

namespace petrun::game {

/// The sign-in panel that asks for the player's e-mail address and requests a one-time code.
///
/// Responsible for the address check (spaces around it dropped; "Invalid Email Address" and a
/// shake of the input), the code request "login" to the auth service, and on its success for
/// handing over to the code panel with the code's validity from the reply. A refused request
/// says why in the player's words, or opens the update pop-up when the service names the app
/// outdated. Opens with a small spring. The references are set by the builder; a reply after
/// the panel is gone is dropped.
class LoginPanel final : public engine::Component {
  PETRUN_COMPONENT(LoginPanel)

 public:
  void onEnable() override;

  void onLoginHandler();

  engine::InputField* emailTxt = nullptr;
  /// Shown when the code has been sent.
  engine::GameObject* otpPanel = nullptr;

 private:
  void onLoginResponse(const std::string& body, int64_t status);

  Lifetime lifetime_;
};

/// Sends the code request "login" for `email` to the auth service; `onReply` hears any status.
void requestLoginCode(const std::string& email, std::function<void(const std::string&, int64_t)> onReply);

/// The error code of a refused reply ("ERR_OLDVERSION"), empty when the body names none.
std::string replyError(const std::string& body);

/// Seconds the newest code stays valid, as a code request's reply says; nullopt when it does not.
std::optional<double> codeValiditySeconds(const std::string& body);

/// What the player is told when a code request was refused with `status`.
std::string codeRequestProblem(const std::string& body, int64_t status);

}  // namespace petrun::game
