/*
 * Checks the text rules in petrun::protocol against tables of inputs and expected answers: email
 * addresses, display names, tokens and the masking of tokens in JSON. Where game and service
 * differ, one test states both answers. Assertions in loops print the input, so a failure names
 * its case.
 */
#include <gtest/gtest.h>

#include <string>

#include "protocol/DisplayName.h"
#include "protocol/EmailAddress.h"
#include "protocol/TokenText.h"

namespace protocol = petrun::protocol;

TEST(EmailAddress, TheGameFindsAnAddressInsideTextWhileTheServiceWantsExactlyOne) {
  struct Case {
    const char* text;
    bool game;
    bool service;
  };
  for (const Case& c : {Case{"ann@example.com", true, true}, Case{" ann@example.com", true, false},
                        Case{"mail Ann@Example.org now", true, false}, Case{"ann.lee+run@mail.example.com", true, true},
                        Case{"ann@e.com", false, true}, Case{"ann@example", false, false}, Case{"", false, false}}) {
    EXPECT_EQ(protocol::containsEmailAddress(c.text), c.game) << c.text;
    EXPECT_EQ(protocol::normalizedEmail(c.text).has_value(), c.service) << c.text;
  }
  EXPECT_EQ(protocol::normalizedEmail("Ann@Example.COM"), "ann@example.com");
}

TEST(DisplayName, OneCharacterRuleAndTheServiceLengthBound) {
  for (const char* good : {"Ann_Lee-2 x", "a"}) EXPECT_TRUE(protocol::isValidName(good)) << good;
  for (const char* bad : {"", "a.b", "x@y", "Zo\xC3\xAB", "tab\there", "Robert'); DROP TABLE"}) {
    EXPECT_FALSE(protocol::isValidName(bad)) << bad;
  }
  const std::string long_name(25, 'a');
  EXPECT_TRUE(protocol::isValidName(long_name)) << "the game does not bound the length";
  // The bound is inclusive: 25 characters fail a limit of 24 and pass one of 25.
  EXPECT_FALSE(protocol::isValidName(long_name, 24));
  EXPECT_TRUE(protocol::isValidName(long_name, 25));
}

TEST(TokenText, MaskingKeepsTheTextAroundEverySecret) {
  struct Case {
    const char* text;
    const char* masked;
  };
  // At most four leading characters of a value survive: gs-secret becomes gs-s... but the single r
  // leaves only the dots. An escaped quote does not end a value, a number gains no quotes, null
  // stays, and a key must match whole. A value cut off before its closing quote is still masked
  // and gains one.
  for (const Case& c : {
           Case{R"({"AuthToken":"gs-secret","email":"a@b.cd"})", R"({"AuthToken":"gs-s...","email":"a@b.cd"})"},
           Case{R"({"data" : { "access_token" :  "acc-1234", "refresh_token":"r"}})",
                R"({"data" : { "access_token" :  "acc-...", "refresh_token":"..."}})"},
           Case{R"({"auth_token":"with \"quote\" inside","x":1})", R"({"auth_token":"with...","x":1})"},
           Case{R"({"auth_token":1234567,"x":1})", R"({"auth_token":1234...,"x":1})"},
           Case{R"({"auth_token":null})", R"({"auth_token":null})"},
           Case{R"({"note":"AuthToken","AuthToken_x":"visible"})", R"({"note":"AuthToken","AuthToken_x":"visible"})"},
           Case{R"({"refresh_token":"cut-off-secret)", R"({"refresh_token":"cut-...")"},
           Case{"not json at all", "not json at all"},
       }) {
    EXPECT_EQ(protocol::maskTokensInJson(c.text), c.masked) << c.text;
  }
}

TEST(TokenText, AMegabyteTokenIsMaskedInOnePass) {
  const std::string token(1 << 20, 'x');
  const std::string masked = protocol::maskTokensInJson(R"({"AuthToken":")" + token + R"(","email":"a@b.cd"})");
  EXPECT_EQ(masked, R"({"AuthToken":"xxxx...","email":"a@b.cd"})");
}

TEST(TokenText, OnlyPrintableAsciiWithoutSpacesIsAToken) {
  EXPECT_TRUE(protocol::isValidToken("eyJhbGciOi.J9-_~+/="));
  // The explicit length keeps the embedded NUL; without it the string would stop at nul, which has
  // only valid characters.
  for (const std::string& bad : {std::string(), std::string("a b"), std::string("abc\r\nX-Injected: 1"),
                                std::string("tab\t"), std::string("caf\xC3\xA9"), std::string("nul\0x", 5),
                                std::string("del\x7F")}) {
    EXPECT_FALSE(protocol::isValidToken(bad)) << bad;
  }
}
