/*
 * Builds the e-mail window and the code window and connects their controls to `LoginPanel`,
 * `OTPPanel` and `Guest`. In both windows the button and the submitted field call the same
 * handler, so the two ways cannot drift apart. The panel components sit on each popup's root, the
 * parent of the window, and each panel keeps a pointer to the other's root. The result only points
 * to the two components; their objects belong to the canvas.
 */
#include "game/scenes/SignInPanels.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/menu/Guest.h"
#include "game/menu/LoginPanel.h"
#include "game/menu/OTPPanel.h"
#include "game/menu/Shake.h"
#include "game/scenes/MenuWidgets.h"

namespace petrun::game {

using namespace ui_build;
using namespace menu_widgets;

namespace {
constexpr engine::Vec2 kWindow{1180.0f, 760.0f};
constexpr int kEmailLength = 254;
// Matches the six zeros of the code field's placeholder; change them together.
constexpr int kCodeLength = 6;

// Adds one line of text at `y` from the window's top, negative being downwards. The width of 1180
// - 160 = 1020 leaves 80 free on each side.
engine::Text& note(engine::GameObject& window, const char* name, float y, std::string text) {
  engine::Text& line = label(window, name, at({0.5f, 1.0f}, {0.0f, y}, {kWindow.x - 160.0f, 70.0f}), std::move(text), 38.0f, kInk);
  line.setBold(false);
  return line;
}
}  // namespace

SignInPanels buildSignInPanels(engine::GameObject& canvas) {
  SignInPanels panels;

  engine::GameObject& loginWindow = popup(canvas, "LoginPanel", kWindow, "SIGN IN");
  engine::GameObject& loginRoot = *loginWindow.parent();
  note(loginWindow, "Hint", -190.0f, "Enter your e-mail and we send you a sign-in code.");
  engine::InputField& email = inputField(loginWindow, "Email", at({0.5f, 1.0f}, {0.0f, -320.0f}, {900.0f, 120.0f}),
                                         "you@example.com", engine::InputField::ContentType::EmailAddress, kEmailLength);
  email.gameObject().addComponent<Shake>();
  engine::Button& send = textButton(loginWindow, "SendButton", at({0.5f, 0.0f}, {-230.0f, 90.0f}, {400.0f, 150.0f}, {0.5f, 0.0f}),
                                    "button_orange", "SEND CODE", 54.0f);
  // The two buttons are 400 wide and centred at -230 and 230, which leaves a gap of 60 between
  // them.
  engine::Button& guest = textButton(loginWindow, "GuestButton", at({0.5f, 0.0f}, {230.0f, 90.0f}, {400.0f, 150.0f}, {0.5f, 0.0f}),
                                     "button_green", "PLAY AS GUEST", 42.0f);
  auto& login = loginRoot.addComponent<LoginPanel>();
  login.emailTxt = &email;
  // `login` is a reference to the component, so the callback refers to the component itself and
  // stays valid after this function returns.
  send.addListener([&login] { login.onLoginHandler(); });
  email.onSubmit().addListener([&login](const std::string&) { login.onLoginHandler(); });
  auto& guestChoice = guest.gameObject().addComponent<Guest>();
  guest.addListener([&guestChoice] { guestChoice.GuestLogin(); });

  engine::GameObject& otpWindow = popup(canvas, "OTPPanel", kWindow, "ENTER CODE");
  engine::GameObject& otpRoot = *otpWindow.parent();
  note(otpWindow, "Hint", -190.0f, "Type or paste (Ctrl+V) the code from your mail.");
  engine::InputField& code = inputField(otpWindow, "Code", at({0.5f, 1.0f}, {0.0f, -320.0f}, {520.0f, 130.0f}),
                                        "000000", engine::InputField::ContentType::Digits, kCodeLength);
  code.gameObject().addComponent<Shake>();
  engine::Text& countdown = note(otpWindow, "Countdown", -440.0f, "");
  engine::Button& submit = textButton(otpWindow, "SubmitButton", at({0.5f, 0.0f}, {0.0f, 90.0f}, {440.0f, 150.0f}, {0.5f, 0.0f}),
                                      "button_orange", "Submit", 60.0f);
  engine::Button& close = closeButton(otpWindow);
  auto& otp = otpRoot.addComponent<OTPPanel>();
  otp.codeTxt = &code;
  // The code window works with the address field of the first window, so the address is not asked
  // for twice. That field must exist as long as this panel uses it.
  otp.emailTxt = &email;
  otp.countdownTxt = &countdown;
  // Relies on `textButton` naming its text child `Label`; a different name there has to be carried
  // over here.
  otp.buttonTxt = submit.gameObject().findChild("Label")->getComponent<engine::Text>();
  otp.loginPanel = &loginRoot;
  submit.addListener([&otp] { otp.onSubmitHandler(); });
  code.onSubmit().addListener([&otp](const std::string&) { otp.onSubmitHandler(); });
  close.addListener([&otp] { otp.onCloseHandler(); });
  // Set only now because the code window's root did not exist when the login panel was made.
  login.otpPanel = &otpRoot;

  panels.login = &login;
  panels.otp = &otp;
  return panels;
}

}  // namespace petrun::game
