#include "protocol/PlayerJson.h"

#include <gtest/gtest.h>

namespace json = petrun::protocol::player_json;
using petrun::protocol::AuthData;
using petrun::protocol::Inventory;
using petrun::protocol::PlayerAttributes;
using petrun::protocol::PlayerData;
using petrun::protocol::PlayerJsonError;

namespace {
PlayerAttributes signedInPlayer() {
  PlayerAttributes attributes;
  attributes.PowerUps = PlayerAttributes::Counts{{"magnet", 2}};
  attributes.selectedPlayer = 1;
  attributes.AuthToken = "game-token";
  attributes.email = "ann@example.com";
  PlayerData data;
  data.id = "42";
  data.email = "ann@example.com";
  data.isinitialized = true;
  data.inventory = Inventory{1, 2, 3};
  data.coins = "12.5";
  data.name = "Ann";
  data.distance = 1234.5f;
  data.lives = 3;
  data.lastlivestime = 1700000000000;
  data.nextlifetime = 1700000120000;
  data.currentTime = 1700000060000;
  attributes.PlayerData = data;
  attributes.authData = AuthData{"access", "refresh"};
  return attributes;
}
}  // namespace

TEST(PlayerJson, ProfileFileRoundTripsWithTokensUnderData) {
  const PlayerAttributes original = signedInPlayer();
  const std::string text = json::write(original);
  EXPECT_EQ(text,
            R"({"PowerUps":{"magnet":2},"Resources":null,"selectedPlayer":1,"AuthToken":"game-token",)"
            R"("email":"ann@example.com","PlayerData":{"id":"42","email":"ann@example.com","isinitialized":true,)"
            R"("inventory":{"magnet":1,"snail":2,"shield":3},"coins":"12.5","high_score":null,"name":"Ann",)"
            R"("distance":1234.5,"lives":3,"lastlivestime":1700000000000,"nextlifetime":1700000120000,)"
            R"("currentTime":1700000060000},"data":{"access_token":"access","refresh_token":"refresh"}})");
  EXPECT_EQ(json::readPlayerAttributes(text), original);
}

TEST(PlayerJson, FloatsAreWrittenInTheirShortestForm) {
  PlayerData data;
  for (const auto& [value, text] : std::vector<std::pair<float, std::string>>{
           {0.1f, "0.1"}, {125.0f, "125"}, {1e6f, "1000000"}, {12.5f, "12.5"}, {-0.0f, "0"}}) {
    EXPECT_EQ(json::formatFloat(value), text);
    data.distance = value;
    EXPECT_NE(json::write(data).find("\"distance\":" + text + ","), std::string::npos) << text;
  }
}

TEST(PlayerJson, HugeDistancesRoundTripAndOutOfRangeNumbersAreRefused) {
  PlayerData data;
  data.distance = 1e19f;
  EXPECT_FLOAT_EQ(json::readPlayerData(json::write(data)).distance, 1e19f);
  for (const char* text : {R"({"lives":4294967299})", R"({"lives":-2147483649})", R"({"currentTime":18446744073709551615})",
                           R"({"distance":1e300})"}) {
    EXPECT_THROW(json::readPlayerData(text), PlayerJsonError) << text;
  }
}

TEST(PlayerJson, ProfileReplyIgnoresNullsAndUnknownMembers) {
  const PlayerData data = json::readPlayerData(
      R"({"name":null,"coins":125,"lives":"2","distance":10.25,"extra":{"x":1},"email":null,"high_score":123456789.5})");
  EXPECT_FALSE(data.name.has_value());
  EXPECT_FALSE(data.inventory.has_value()) << "a missing inventory stays absent and counts as zeros";
  EXPECT_EQ(data.coins, "125") << "a number given for a text member reads as its text";
  EXPECT_EQ(data.high_score, "123456789.5") << "with all its digits";
  EXPECT_EQ(data.lives, 2) << "numeric text is accepted for a numeric member";
  EXPECT_FLOAT_EQ(data.distance, 10.25f);
}

TEST(PlayerJson, SignInReplyWithOnlyTokens) {
  const PlayerAttributes attributes =
      json::readPlayerAttributes(R"({"data":{"access_token":"a1","refresh_token":"r1"}})");
  ASSERT_TRUE(attributes.authData.has_value());
  EXPECT_EQ(attributes.authData->access_token, "a1");
  EXPECT_EQ(attributes.authData->refresh_token, "r1");
  EXPECT_FALSE(attributes.email.has_value());
  EXPECT_FALSE(attributes.PlayerData.has_value());
  EXPECT_EQ(attributes.selectedPlayer, 0);
}

TEST(PlayerJson, CarriedCountMapsKeepABoundedNumberOfEntries) {
  // A sign-in reply (or a profile file) carrying 60,000 power-up entries: the profile keeps the
  // first entries by name, so it stays small enough to be written after every change.
  std::string entries;
  for (int i = 0; i < 60'000; ++i) entries += (i ? ",\"k" : "\"k") + std::to_string(100'000 + i) + "\":1";
  const std::string reply = R"({"PowerUps":{)" + entries + R"(},"Resources":{)" + entries +
                            R"(},"data":{"access_token":"a","refresh_token":"r"}})";
  const PlayerAttributes read = json::readPlayerAttributes(reply);
  for (const auto& counts : {read.PowerUps, read.Resources}) {
    ASSERT_TRUE(counts.has_value());
    EXPECT_EQ(counts->size(), json::kMaxCountEntries);
    EXPECT_EQ(counts->begin()->first, "k100000");
    EXPECT_EQ(counts->rbegin()->first, "k" + std::to_string(100'000 + json::kMaxCountEntries - 1));
  }
  EXPECT_EQ(read.authData, (AuthData{"a", "r"}));
}

TEST(PlayerJson, CoinTextThatIsNotANumberReadsAsZero) {
  EXPECT_FLOAT_EQ(json::parseFloatOrZero("12.5"), 12.5f);
  EXPECT_FLOAT_EQ(json::parseFloatOrZero("125"), 125.0f);
  for (const char* text : {"", "abc", "12.5x", "1,000", "nan"}) EXPECT_EQ(json::parseFloatOrZero(text), 0.0f) << text;
}

TEST(PlayerJson, DocumentsThatAreNotTheRecordAreRefusedNamingTheMember) {
  EXPECT_THROW(json::readPlayerAttributes("{\"selectedPlayer\":"), PlayerJsonError);
  EXPECT_THROW(json::readPlayerAttributes("[1,2]"), PlayerJsonError);
  try {
    json::readPlayerData(R"({"lives":true})");
    FAIL() << "expected a refusal";
  } catch (const PlayerJsonError& error) {
    EXPECT_STREQ(error.what(), "member \"lives\": expected a number");
  }
  EXPECT_THROW(json::readPlayerData(R"({"lives":2.5})"), PlayerJsonError);
  EXPECT_THROW(json::readPlayerData(R"({"inventory":3})"), PlayerJsonError);
}

TEST(PlayerJson, ErrorReplyReadsTheCodeAndAnEmptyBodyHasNone) {
  EXPECT_EQ(json::readApiResult(R"({"error":"ERR_OLDVERSION","other":1})").error, "ERR_OLDVERSION");
  EXPECT_EQ(json::readApiResult("").error, "");
  EXPECT_EQ(json::write(Inventory{1, 0, 3}), R"({"magnet":1,"snail":0,"shield":3})");
}

TEST(PlayerJson, NonFiniteTextsForANumberAreRefusedLikeAnyOtherNonNumber) {
  for (const char* text : {"nan", "NaN", "inf", "-inf", "infinity", "1e999"}) {
    const std::string document = std::string(R"({"distance":")") + text + "\"}";
    EXPECT_THROW(json::readPlayerData(document), PlayerJsonError) << text;
    EXPECT_THROW(json::readPlayerData(std::string(R"({"lives":")") + text + "\"}"), PlayerJsonError) << text;
  }
  EXPECT_FLOAT_EQ(json::readPlayerData(R"({"distance":"12.5"})").distance, 12.5f);
}

TEST(PlayerJson, LoginReplyTokenIsReadAsTextAlsoWhenGivenAsANumber) {
  EXPECT_EQ(json::readAuthToken(R"({"auth_token":"gs-token"})"), "gs-token");
  EXPECT_EQ(json::readAuthToken(R"({"auth_token":12345678901234567890})"), "12345678901234567890");
  EXPECT_EQ(json::readAuthToken(R"({"auth_token":-42})"), "-42");
  for (const char* text : {R"({"auth_token":null})", R"({"other":"x"})", "Invalid Token", "[]", ""}) {
    EXPECT_EQ(json::readAuthToken(text), std::nullopt) << text;
  }
  EXPECT_THROW(json::readAuthToken(R"({"auth_token":{"a":1}})"), PlayerJsonError);
}
