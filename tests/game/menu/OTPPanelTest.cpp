/*
 * Checks the panel for entering a mailed code: the time formats, the countdown with its Submit and
 * Resend states, time spent outside the app, and asking for a new code. Activating the panel
 * starts the countdown from countdownTime, and deactivating it clears the typed code and puts the
 * button back to Submit. The countdown reads ServerClock, which the fixture feeds with a device
 * clock built from engine time and a hand-set offset. Resending is tested with the real panels
 * against a loopback service.
 */
#include "game/menu/OTPPanel.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/menu/LoginPanel.h"
#include "game/scenes/SignInPanels.h"
#include "game/scenes/UiBuild.h"
#include "game/state/GameDataManager.h"
#include "game/state/ServerClock.h"
#include "support/LoopbackServiceFixture.h"

namespace {

using petrun::engine::Engine;
using petrun::engine::GameObject;
using petrun::engine::Text;
using petrun::game::OTPPanel;
using petrun::game::ServerClock;
using petrun::game::TimeFormat;

TEST(OTPPanelFormat, EveryFormatWritesWholeSecondsInTwoDigitFields) {
  struct Case {
    double seconds;
    TimeFormat format;
    bool hundredths;
    std::string expected;
  };
  const Case cases[] = {
      {120, TimeFormat::MinutesSeconds, false, "02:00"},
      {59.99, TimeFormat::MinutesSeconds, false, "00:59"},
      {0, TimeFormat::MinutesSeconds, false, "00:00"},
      {-3, TimeFormat::MinutesSeconds, false, "00:00"},
      {3725, TimeFormat::HoursMinutesSeconds, false, "01:02:05"},
      {90061, TimeFormat::DaysHoursMinutesSeconds, false, "01:01:01:01"},
      {7, TimeFormat::Seconds, false, "07"},
      {65.25, TimeFormat::MinutesSeconds, true, "01:05:25"},
  };
  // Units are cut off, not rounded: 59.99 s stays 00:59, and negative time shows as zero. 3725 s
  // is 3600 + 2 * 60 + 5, giving 01:02:05, and 90061 s is 86400 + 3600 + 60 + 1, one of each unit.
  // The hundredths add a last field, 25 for 65.25 s.
  for (const Case& c : cases) EXPECT_EQ(OTPPanel::formatTime(c.seconds, c.format, c.hundredths), c.expected) << c.seconds;
}

/// A code panel on a bare object with its countdown and button texts, and a device clock that
/// runs with the engine's frames and that the test moves on by hand for time without frames.
class OTPPanelTest : public ::testing::Test {
 protected:
  // Installs the clock before the panel exists, so its first countdown already runs on test time.
  // The texts are attached after the component is added but before the first frame.
  OTPPanelTest() {
    petrun::game::GameDataManagerDef def;
    def.log = &engine.log();
    petrun::game::GameDataManager::bind(def);
    ServerClock::instance().setDeviceClock([this] { return deviceMs + engine.time().realClock() * 1000.0; });
    GameObject& root = engine.scenes().activeScene().createObject("OTPPanel");
    panel = &root.addComponent<OTPPanel>();
    panel->countdownTxt = &engine.scenes().activeScene().createObject("Countdown", &root).addComponent<Text>();
    panel->buttonTxt = &engine.scenes().activeScene().createObject("Label", &root).addComponent<Text>();
    panel->codeTxt = &engine.scenes().activeScene().createObject("Code", &root).addComponent<petrun::engine::InputField>();
    engine.runFrames(1);
  }
  // The clock callback captures this fixture and the data manager was bound to the engine's log.
  // Both are released here, while the members still exist, so nothing global points at them
  // afterwards.
  ~OTPPanelTest() override {
    ServerClock::instance().setDeviceClock(nullptr);
    petrun::game::GameDataManager::bind({});
  }

  /// Runs whole physics steps of 0.02 s (frames of 0.02 s).
  void seconds(double s) { engine.runFrames(static_cast<int>(s / 0.02 + 0.5)); }
  std::string countdown() const { return panel->countdownTxt->text(); }
  std::string button() const { return panel->buttonTxt->text(); }

  Engine engine{petrun::engine::EngineDef{.fixedFrameTime = 0.02f}};
  // Base of the device clock in milliseconds. Raising it by hand is how a test lets time pass
  // without frames.
  double deviceMs = 1.7e12;
  OTPPanel* panel = nullptr;
};

TEST_F(OTPPanelTest, TheCountdownStopsAtOneSecondThenShowsZeroAndResend) {
  EXPECT_EQ(countdown(), "Code Expires in 02:00") << "no time has passed yet";
  EXPECT_EQ(button(), "Submit");
  // 75 frames of 0.02 s leave 118.5 s, which the text cuts to 01:58.
  seconds(1.5);
  EXPECT_NEAR(panel->countdownInternal, 118.5, 0.03) << "counted on the clock, a step of 0.02 s each frame";
  EXPECT_EQ(countdown(), "Code Expires in 01:58");
  seconds(117.4);  // 1.1 s left
  EXPECT_EQ(countdown(), "Code Expires in 00:01");
  EXPECT_EQ(button(), "Submit");
  // Brings the remaining time from 1.1 s to 0.9 s. The countdown ends once less than a second is
  // left, so the text jumps to 00:00 and the stored rest becomes 0 instead of 0.9.
  seconds(0.2);
  EXPECT_EQ(countdown(), "Code Expires in 00:00");
  EXPECT_EQ(button(), "Resend");
  EXPECT_TRUE(panel->resendFlag);
  EXPECT_EQ(panel->countdownInternal, 0);

  panel->gameObject().setActive(false);
  EXPECT_EQ(button(), "Submit");
  panel->gameObject().setActive(true);
  EXPECT_EQ(countdown(), "Code Expires in 02:00") << "opening again starts a new countdown";
  EXPECT_FALSE(panel->resendFlag);
  seconds(120);
  EXPECT_EQ(button(), "Resend") << "and it ends again";
}

TEST_F(OTPPanelTest, ClosingThePanelForgetsTheTypedCode) {
  panel->codeTxt->setText("482913");
  panel->gameObject().setActive(false);
  EXPECT_EQ(panel->codeTxt->text(), "") << "a used code stays nowhere on screen or in a scene dump";
}

TEST_F(OTPPanelTest, TimeAwayFromTheAppCountsOnceWhetherFramesRanMeanwhileOrNot) {
  struct Case {
    const char* name;
    double awaySeconds;
    bool framesWhileAway;  ///< a desktop window keeps running frames; a phone's app is suspended
    std::string button;
    double left;
  };
  const Case cases[] = {{"20 s on a desktop", 20, true, "Submit", 100},
                        {"30 s suspended", 30, false, "Submit", 90},
                        {"118.5 s suspended", 118.5, false, "Submit", 1.5},
                        {"a minute in the mail on a desktop", 60, true, "Submit", 60},
                        {"120 s suspended", 120, false, "Resend", 0},
                        {"10 minutes on a desktop", 600, true, "Resend", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Closing and reopening restarts the countdown at 120 s, which keeps the cases independent of
    // each other.
    panel->gameObject().setActive(false);
    panel->gameObject().setActive(true);
    engine.applicationFocus(false);
    if (c.framesWhileAway) {
      // The frames move the device clock by themselves through realClock, so deviceMs is left
      // alone here; raising it as well would count the absence twice.
      seconds(c.awaySeconds);
    } else {
      deviceMs += c.awaySeconds * 1000;
    }
    engine.applicationFocus(true);
    engine.runFrames(1);
    EXPECT_EQ(button(), c.button);
    // The tolerance covers the 0.02 s frame run after coming back. In the 118.5 s case 1.5 s
    // remain, still above the one-second limit, so the button reads Submit.
    EXPECT_NEAR(panel->countdownInternal, c.left, 0.05);
  }
  panel->gameObject().setActive(false);
  panel->gameObject().setActive(true);
  engine.applicationFocus(false);
  seconds(20);
  engine.applicationFocus(true);
  engine.runFrames(1);
  // 20 s and one more frame leave 99.98 s, cut to 99 whole seconds, hence 01:39 and not 01:40.
  EXPECT_EQ(countdown(), "Code Expires in 01:39") << "20 s away take 20 s off the two minutes";
}

TEST_F(OTPPanelTest, TheCountdownRunsFromTheValidityTheServiceNamed) {
  panel->gameObject().setActive(false);
  // Set while the panel is inactive, because the value is taken up when the panel is activated.
  panel->countdownTime = 45;  // the newest code, mailed a while ago, is valid for 45 s more
  panel->gameObject().setActive(true);
  EXPECT_EQ(countdown(), "Code Expires in 00:45");
  // Leaves 0.5 s, under the one-second limit, so the code already counts as run out.
  seconds(44.5);
  EXPECT_EQ(button(), "Resend");
}

/// The sign-in panels as the menu builds them, against a scripted loopback service.
class ResendTest : public petrun::test::LoopbackServiceFixture {};

TEST_F(ResendTest, AResentCodeIsConfirmedOnTheMessageBar) {
  manager();
  auto& canvas = petrun::game::ui_build::canvas(engine.scenes().activeScene(), "Canvas");
  const petrun::game::SignInPanels panels = petrun::game::buildSignInPanels(canvas);
  panels.login->emailTxt->setText("ann@example.com");
  panels.otp->gameObject().setActive(true);
  engine.runFrames(1);
  panels.otp->resendFlag = true;  // the code has run out: the button reads Resend
  server.script("/api/v2/auth/login", 200, R"({"success":"Code sent"})");
  // With resendFlag set, the submit handler requests a new code through the login endpoint. The
  // reply is scripted beforehand, and poll() lets it arrive before the checks.
  panels.otp->onSubmitHandler();
  poll();
  ASSERT_EQ(server.requestsTo("/api/v2/auth/login").size(), 1u);
  EXPECT_TRUE(mesgBar->isShown());
  EXPECT_EQ(mesgBar->text(), "A new code is on its way");
  EXPECT_EQ(mesgBar->kind(), petrun::game::MesgBar::Kind::Notice);
  // Success puts the panel back into its entry state, ready for the new code.
  EXPECT_EQ(panels.otp->buttonTxt->text(), "Submit");
}

}  // namespace
