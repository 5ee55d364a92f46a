#include <gtest/gtest.h>

#include "core/Crypto.h"
#include "core/RateLimiter.h"
#include "core/ServiceConfig.h"
#include "core/ShopCatalogue.h"
#include "core/Validation.h"

namespace petrun::service {
namespace {

TEST(Validation, EmailsAreCheckedAndLowerCased) {
  EXPECT_EQ(validation::normalizedEmail("Player.One+run@Mail.Example.COM"), "player.one+run@mail.example.com");
  for (const char* bad : {"", "plain", "a@b", "a b@example.com", "a'@example.com", "a@exa mple.com", "a@@example.com",
                          "a@example.com\n", "../x@example.com/"}) {
    EXPECT_FALSE(validation::normalizedEmail(bad)) << bad;
  }
  EXPECT_FALSE(validation::normalizedEmail(std::string(250, 'a') + "@example.com"));
}

TEST(Validation, NamesFollowTheGamesCharacterSetAndALengthLimit) {
  EXPECT_TRUE(validation::isValidName("Player_1", 24));
  EXPECT_TRUE(validation::isValidName("a b-c", 24));
  for (const char* bad : {"", "a.b", "x@y", "Zoë", "tab\there"}) EXPECT_FALSE(validation::isValidName(bad, 24)) << bad;
  EXPECT_FALSE(validation::isValidName(std::string(25, 'a'), 24));
}

TEST(Validation, VersionsCompareNumericallyPartByPart) {
  const auto v = [](const char* text) { return *validation::parseVersion(text); };
  EXPECT_LT(validation::compareVersions(v("1.2"), v("1.10")), 0);
  EXPECT_EQ(validation::compareVersions(v("1.0"), v("1.0.0")), 0);
  EXPECT_GT(validation::compareVersions(v("2"), v("1.9.9")), 0);
  for (const char* bad : {"", "1.", ".1", "1..2", "1.a", "-1", "1.2.3.4.5.6.7"}) {
    EXPECT_FALSE(validation::parseVersion(bad)) << bad;
  }
}

TEST(Validation, MaskedEmailsKeepOnlyTheFirstLettersAndTheDomain) {
  EXPECT_EQ(validation::maskEmail("player@example.com"), "pl***@example.com");
  EXPECT_EQ(validation::maskEmail("a@example.com"), "a***@example.com");
}

TEST(Crypto, CodesAndTokensHaveTheirShapeAndDiffer) {
  const std::string code = crypto::randomDigits(6);
  EXPECT_EQ(code.size(), 6u);
  EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_NE(crypto::randomHex(32), crypto::randomHex(32));
  EXPECT_EQ(crypto::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_TRUE(crypto::constantTimeEquals("same", "same"));
  EXPECT_FALSE(crypto::constantTimeEquals("same", "sane"));
  EXPECT_FALSE(crypto::constantTimeEquals("same", "same!"));
}

TEST(RateLimiter, CountsPerKeyInFixedWindows) {
  int64_t now = 0;
  RateLimiter limiter({2, 1000}, [&] { return now; });
  EXPECT_TRUE(limiter.allow("a"));
  EXPECT_TRUE(limiter.allow("a"));
  EXPECT_FALSE(limiter.allow("a"));
  EXPECT_TRUE(limiter.allow("b"));
  now = 1000;
  EXPECT_TRUE(limiter.allow("a"));
}

TEST(ServiceConfig, OverlaysKnownKeysAndNamesWhatIsWrong) {
  const ServiceConfig config =
      parseServiceConfig(R"({"lifePeriodMs": 1000, "minVersion": {"android": "2.0"}, "loginPerClient": {"count": 9}})");
  EXPECT_EQ(config.lifePeriodMs, 1000);
  EXPECT_EQ(config.minVersion.at("android"), "2.0");
  EXPECT_EQ(config.loginPerClient.count, 9);
  EXPECT_EQ(config.loginPerClient.windowMs, ServiceConfig{}.loginPerClient.windowMs);
  EXPECT_EQ(config.livesMax, 3);

  for (const char* bad : {R"({"lifePeriodMs": "soon"})", R"({"unknown": 1})", R"([1])", R"({"livesMax": 0})",
                          R"({"earningsRefillCentsPerSecond": 0})", R"({"maxConnectionsPerAddress": 0})", "{"}) {
    EXPECT_THROW(parseServiceConfig(bad), ConfigError) << bad;
  }
}

TEST(ServiceConfig, LevelLimitsSetTheTopSpeedAndTheEarningsRefill) {
  protocol::RunLimits limits;
  limits.topSpeed = 24.0;
  limits.densestCoinRate = 44.0 / 200.0 * 24.0;  // 5.28 coins a second
  const ServiceConfig config = configForLevels(limits);
  EXPECT_DOUBLE_EQ(config.topSpeedUnitsPerSecond, 24.0);
  EXPECT_EQ(config.earningsRefillCentsPerSecond, 1056);
  EXPECT_EQ(config.earningsBudgetCents, 1056 * 1800);
  // A config file still overrides what the levels give.
  EXPECT_EQ(parseServiceConfig(R"({"earningsRefillCentsPerSecond": 7})", config).earningsRefillCentsPerSecond, 7);
}

TEST(ShopCatalogue, PricesEachSellableKindAtItsLowestListedCost) {
  const auto shop = ShopCatalogue::parse(R"({"ShopItems":[
    {"shortCode":"magnet","cost":100},{"shortCode":"magnet","cost":80},{"shortCode":"shield","cost":150},
    {"shortCode":"hat","cost":5}]})");
  EXPECT_EQ(shop.priceCents("magnet"), 8000);
  EXPECT_EQ(shop.priceCents("shield"), 15000);
  EXPECT_FALSE(shop.priceCents("snail"));
  EXPECT_FALSE(shop.priceCents("hat"));
  EXPECT_THROW(ShopCatalogue::parse(R"({"ShopItems":[{"shortCode":"snail","cost":-1}]})"), std::runtime_error);
  EXPECT_THROW(ShopCatalogue::parse("[]"), std::runtime_error);
}

}  // namespace
}  // namespace petrun::service
