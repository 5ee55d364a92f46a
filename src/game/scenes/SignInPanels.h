#pragma once

namespace petrun::engine {
class GameObject;
}

namespace petrun::game {

class LoginPanel;
class OTPPanel;

struct SignInPanels {
  LoginPanel* login = nullptr;
  OTPPanel* otp = nullptr;
};

/// Builds the two inactive sign-in pop-ups under the menu canvas and wires them to each other:
/// "LoginPanel" (Window/Email, Window/SendButton, Window/GuestButton) and "OTPPanel"
/// (Window/Code, Window/Countdown, Window/SubmitButton with its Label, Window/CloseButton).
SignInPanels buildSignInPanels(engine::GameObject& canvas);

}  // namespace petrun::game
