/*
 * These tests cover the settings' two stages and the masking of tokens in text. An overlay lays
 * JSON over the present values and refuses bad keys or types at once, while check afterwards
 * judges the addresses and the pin together. Both report a refusal by throwing
 * std::invalid_argument with the setting's name in the message.
 */
#include "game/state/Settings.h"

#include <gtest/gtest.h>

#include "engine/services/Resources.h"
#include "protocol/TokenText.h"

using petrun::game::Settings;

TEST(Settings, BuiltInDefaultsLoadAndAnOverlayReplacesOnlyItsKeys) {
  Settings settings;
  settings.overlay(petrun::engine::Resources(PETRUN_RESOURCE_DIR).loadText("settings").value());
  // "/api/v1/" has 8 characters, so this compares the ending only and leaves the host open.
  EXPECT_EQ(settings.baseURLGS.substr(settings.baseURLGS.size() - 8), "/api/v1/");
  EXPECT_EQ(settings.requestTimeoutMs, 30'000);
  settings.overlay(R"({"clientSecret":"0123456789abcdef0123456789abcdef","debug":true,"requestTimeoutMs":2500})");
  EXPECT_EQ(settings.clientSecret.size(), 32u);
  EXPECT_EQ(settings.requestTimeoutMs, 2500);
  EXPECT_TRUE(settings.debug);
  // A key the overlay does not mention keeps its earlier value.
  EXPECT_TRUE(settings.sslPinning);
}

TEST(Settings, BadOverlaysAreRefusedWholeNamingTheKey) {
  Settings settings;
  const Settings before = settings;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"debug":true,"baseURLgs":"x"})", "unknown setting \"baseURLgs\""},
      {R"({"debug":"yes"})", "setting \"debug\" must be true or false"},
      {R"({"appVersion":2})", "setting \"appVersion\" must be text"},
      {R"({"requestTimeoutMs":0})", "setting \"requestTimeoutMs\" must be a whole number from 1 to 600000"},
      {R"({"requestTimeoutMs":1.5})", "setting \"requestTimeoutMs\" must be a whole number from 1 to 600000"},
      {R"({"requestTimeoutMs":"2000"})", "setting \"requestTimeoutMs\" must be a whole number from 1 to 600000"},
      {"[1]", "settings are not a JSON object"},
  };
  for (const auto& [text, message] : cases) {
    try {
      settings.overlay(text);
      ADD_FAILURE() << "accepted " << text;
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(error.what(), message);
    }
    // The first case sets a valid "debug":true before the unknown key. Applying keys as they are
    // read would leave debug on, so this shows that a refused overlay changes nothing.
    EXPECT_EQ(settings.debug, before.debug);
    EXPECT_EQ(settings.requestTimeoutMs, before.requestTimeoutMs);
  }
}

TEST(Settings, WithThePinOnOnlyHttpsAddressesAndAWellFormedPinAreAccepted) {
  // Returns the message from check, or empty text if it passes. The overlay is applied outside the
  // try, so an overlay refused by itself would fail the test and not look like a refusal by check.
  const auto refusal = [](const char* overlay) -> std::string {
    petrun::game::Settings settings;
    // The address must be https here, or the cases about the pin could be refused for the address
    // instead.
    settings.baseURLGS = "https://game.example/api/v1/";
    settings.overlay(overlay);
    try {
      settings.check();
    } catch (const std::invalid_argument& error) {
      return error.what();
    }
    return "";
  };
  EXPECT_EQ(refusal("{}"), "") << "an empty pin is a build without a service: every request is refused";
  EXPECT_EQ(refusal(R"({"pinnedPublicKey":"3082010A0282"})"), "");
  EXPECT_EQ(refusal(R"({"baseURLGS":"http://game.example/api/v1/","sslPinning":false})"), "") << "the pin off is the operator's choice";
  EXPECT_NE(refusal(R"({"baseURLGS":"http://game.example/api/v1/"})").find(R"(setting "baseURLGS" is "http://game.example/api/v1/")"),
            std::string::npos);
  EXPECT_NE(refusal(R"({"baseURLWithoutAuth":"ftp://x/"})").find(R"(setting "baseURLWithoutAuth")"), std::string::npos);
  // The four bad pins have small letters, a space, an odd number of digits (11) and a different
  // beginning.
  for (const char* pin : {R"({"pinnedPublicKey":"3082010a0282"})", R"({"pinnedPublicKey":"3082 010A"})",
                          R"({"pinnedPublicKey":"3082010A028"})", R"({"pinnedPublicKey":"AB82010A0282"})"}) {
    EXPECT_NE(refusal(pin).find(R"(setting "pinnedPublicKey")"), std::string::npos) << pin;
  }
}

TEST(TokenMask, MasksSecretsAndKeepsTheRest) {
  EXPECT_EQ(petrun::protocol::maskToken("abcdefgh"), "abcd...");
  // A token too short to hide anything behind its first four characters shows none of them.
  EXPECT_EQ(petrun::protocol::maskToken("abc"), "...");
  // The rest stays as it was: the email is shown, the space before the colon remains and null is
  // not masked.
  EXPECT_EQ(petrun::protocol::maskTokensInJson(R"({"email":"a@b.cc","AuthToken" : "xyz12345","refresh_token":null})"),
            R"({"email":"a@b.cc","AuthToken" : "xyz1...","refresh_token":null})");
  EXPECT_EQ(petrun::protocol::maskTokensInJson(R"({"access_token":"ab\"cdefg"} trailing)"),
            R"({"access_token":"ab\"..."} trailing)");
}
