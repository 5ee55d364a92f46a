/*
 * Checks the service's core helpers without starting a service: input validation, hashing and
 * random codes, the client address behind proxies, logging, configuration and shop prices. Each
 * test calls its helper directly and compares the result with fixed values. Many of them also run
 * through a table of bad inputs, where each entry breaks a different rule. The log tests depend on
 * when buffered lines are written, so the order of their calls and the lifetime of the log matter.
 */
#include <gtest/gtest.h>

#include "core/Crypto.h"
#include "core/AccessLog.h"
#include "core/ClientAddress.h"
#include "core/ServiceLog.h"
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
  // The 250 letters and the 12 characters of "@example.com" make 262. The characters are all
  // acceptable, so the length alone causes the refusal.
  EXPECT_FALSE(validation::normalizedEmail(std::string(250, 'a') + "@example.com"));
}

TEST(Validation, NamesFollowTheGamesCharacterSetAndALengthLimit) {
  EXPECT_TRUE(validation::isValidName("Player_1", 24));
  EXPECT_TRUE(validation::isValidName("a b-c", 24));
  for (const char* bad : {"", "a.b", "x@y", "Zoë", "tab\there"}) EXPECT_FALSE(validation::isValidName(bad, 24)) << bad;
  // One character over the limit of 24 passed in; the characters themselves are valid.
  EXPECT_FALSE(validation::isValidName(std::string(25, 'a'), 24));
}

TEST(Validation, MaskedEmailsKeepOnlyTheFirstLettersAndTheDomain) {
  EXPECT_EQ(validation::maskEmail("player@example.com"), "pl***@example.com");
  // A one-letter name keeps its single letter. The three stars do not grow or shrink with the
  // name, so the masked form does not tell its length.
  EXPECT_EQ(validation::maskEmail("a@example.com"), "a***@example.com");
}

TEST(Crypto, CodesAndTokensHaveTheirShapeAndDiffer) {
  const std::string code = crypto::randomDigits(6);
  EXPECT_EQ(code.size(), 6u);
  EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_NE(crypto::randomHex(32), crypto::randomHex(32));
  // Known answers for SHA-256 and HMAC-SHA-256, in lower-case hexadecimal. Comparing a hash only
  // with itself would not notice a wrong algorithm or a swapped key and message.
  EXPECT_EQ(crypto::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(crypto::hmacSha256Hex("Jefe", "what do ya want for nothing?"),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  EXPECT_TRUE(crypto::constantTimeEquals("same", "same"));
  EXPECT_FALSE(crypto::constantTimeEquals("same", "sane"));
  // The shorter text is a prefix of the longer, so a comparison that stopped at the shorter length
  // would wrongly report a match.
  EXPECT_FALSE(crypto::constantTimeEquals("same", "same!"));
}

TEST(ClientAddress, TheForwardedAddressIsBelievedOnlyFromTrustedProxies) {
  const std::vector<std::string> proxies{"10.0.0.1", "10.0.0.2"};
  struct Case {
    const char* peer;
    const char* forwardedFor;
    const char* client;
  };
  const std::vector<Case> cases{
      {"203.0.113.9", "198.51.100.1", "203.0.113.9"},  // not a proxy: the header is the client's own claim
      {"10.0.0.1", "198.51.100.1", "198.51.100.1"},
      {"10.0.0.1", "1.2.3.4, 198.51.100.1", "198.51.100.1"},  // what the client wrote first is not believed
      {"10.0.0.1", "198.51.100.1, 10.0.0.2", "198.51.100.1"},  // through two proxies
      {"10.0.0.1", "2001:db8::7", "2001:db8::7"},
      {"10.0.0.1", "", "10.0.0.1"},
      {"10.0.0.1", "not-an-address", "10.0.0.1"},
      {"10.0.0.1", "198.51.100.1,\r\nX: y", "10.0.0.1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clientAddress(c.peer, c.forwardedFor, proxies), c.client) << c.peer << " / " << c.forwardedFor;
  }
  EXPECT_EQ(clientAddress("10.0.0.1", "198.51.100.1", {}), "10.0.0.1") << "no proxy configured";
}

TEST(AccessLog, RequestLinesArriveInOrderBeforeTheErrorThatFollowsThem) {
  std::vector<std::string> lines;
  {
    // The log lives in an inner block so that its destruction writes the last request line. lines
    // is declared outside because the sink still appends to it at that moment.
    ServiceLog log;
    log.log().addSink([&](common::LogLevel, std::string_view line) { lines.emplace_back(line); });
    log.access("GET /a 200");
    log.access("GET /b 200");
    // An error brings the waiting request lines out first, which is why three lines are present at
    // once and in the order of the calls.
    log.error("boom");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].ends_with("Z GET /a 200")) << lines[0];
    EXPECT_TRUE(lines[1].ends_with("Z GET /b 200")) << lines[1];
    EXPECT_NE(lines[2].find("boom"), std::string::npos);
    // A line break from a request must not start a new log line, so CR and LF come out as the
    // visible text \x0d\x0a.
    log.access("GET /c\r\n200");
  }
  EXPECT_TRUE(lines.back().ends_with("Z GET /c\\x0d\\x0a200")) << "nothing is lost at the end, and it is escaped: "
                                                                   << lines.back();
}

TEST(AccessLog, LinesBeyondTheBoundAreCountedNotKept) {
  std::vector<std::string> written;
  AccessLog log([&](const std::vector<std::string>& lines) { written.insert(written.end(), lines.begin(), lines.end()); },
                60'000, 2);
  // The bound is 2, so "1" and "2" are kept while "3" and "4" are just counted. The flush writes
  // the kept lines and then one line with the count.
  for (const char* line : {"1", "2", "3", "4"}) log.record(line);
  EXPECT_TRUE(written.empty()) << "request lines wait for the writer";
  log.flush();
  EXPECT_EQ(written, (std::vector<std::string>{"1", "2", "2 access lines dropped: the log could not keep up"}));
}

TEST(ServiceConfig, OverlaysKnownKeysAndNamesWhatIsWrong) {
  const ServiceConfig config =
      parseServiceConfig(R"({"lifePeriodMs": 1000, "minVersion": {"android": "2.0"}, "loginPerClient": {"count": 9}})");
  EXPECT_EQ(config.lifePeriodMs, 1000);
  EXPECT_EQ(config.minVersion.at("android"), "2.0");
  EXPECT_EQ(config.loginPerClient.count, 9);
  // A nested object is overlaid key by key: giving count alone leaves windowMs at its default.
  // livesMax, which the text does not mention, keeps its default of 3.
  EXPECT_EQ(config.loginPerClient.windowMs, ServiceConfig{}.loginPerClient.windowMs);
  EXPECT_EQ(config.livesMax, 3);
  const ServiceConfig proxied =
      parseServiceConfig(R"({"trustedProxies": ["10.0.0.1"], "accountDelay": {"baseMs": 500, "maxMs": 4000}})");
  EXPECT_EQ(proxied.trustedProxies, std::vector<std::string>{"10.0.0.1"});
  EXPECT_EQ(proxied.accountDelay.baseMs, 500);
  EXPECT_EQ(proxied.accountDelay.freeCount, ServiceConfig{}.accountDelay.freeCount);

  // The entries cover a wrong type, an unknown key at the top and inside an object, a value that
  // is no object, broken JSON, and numbers that may not be zero. Each must throw; a bad key is not
  // skipped in favour of its default.
  for (const char* bad : {R"({"lifePeriodMs": "soon"})", R"({"unknown": 1})", R"([1])", R"({"livesMax": 0})",
                          R"({"earningsRefillCentsPerSecond": 0})", R"({"maxConnectionsPerAddress": 0})", "{",
                          R"({"accountDelay": {"baseMs": 0}})", R"({"accountDelay": {"later": 1}})",
                          R"({"trustedProxies": "10.0.0.1"})", R"({"dbStatementTimeoutMs": 0})"}) {
    EXPECT_THROW(parseServiceConfig(bad), ConfigError) << bad;
  }
}

TEST(ServiceConfig, LevelLimitsSetTheTopSpeedAndTheEarningsRefill) {
  protocol::RunLimits limits;
  limits.topSpeed = 24.0;
  // 44 coins per 200 units at 24 units a second give 5.28 coins, or 528 cents, a second. The
  // expected refill of 1056 is twice that, and the budget is 1800 seconds of refill: 1,900,800
  // cents.
  limits.densestCoinRate = 44.0 / 200.0 * 24.0;  // 5.28 coins a second
  const ServiceConfig config = configForLevels(limits);
  EXPECT_DOUBLE_EQ(config.topSpeedUnitsPerSecond, 24.0);
  EXPECT_EQ(config.earningsRefillCentsPerSecond, 1056);
  EXPECT_EQ(config.earningsBudgetCents, 1056 * 1800);
  // A config file still overrides what the levels give.
  EXPECT_EQ(parseServiceConfig(R"({"earningsRefillCentsPerSecond": 7})", config).earningsRefillCentsPerSecond, 7);
}

TEST(ShopCatalogue, PricesEachSellableKindAtItsLowestListedCost) {
  // Costs are in coins and prices in cents, so the cheaper magnet at 80 becomes 8000. The snail
  // has no price because it is not listed, and the hat has none although it is: an unknown kind is
  // passed over without failing the catalogue. A negative cost or a top level that is no object
  // does fail it.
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
