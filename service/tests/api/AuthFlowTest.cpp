#include <regex>

#include "support/ServiceFixture.h"

namespace petrun::service::test {
namespace {

class AuthFlow : public ServiceFixture {};

const std::regex kToken("[0-9a-f]{64}");

TEST_P(AuthFlow, SignInChecksRefreshesWithRotationAndOpensTheGameRoutes) {
  ASSERT_EQ(requestCode("Player@Example.com")->status, 200);
  const std::string code = codeFor("player@example.com");
  ASSERT_TRUE(std::regex_match(code, std::regex("[0-9]{6}")));

  const auto auth = post("/api/v2/auth/authenicate", {{"email", "player@example.com"}, {"token", code}});
  ASSERT_EQ(auth->status, 200) << auth->body;
  const auto data = json(auth)["data"];
  const std::string access = data["access_token"], refresh = data["refresh_token"];
  EXPECT_TRUE(std::regex_match(access, kToken));
  EXPECT_TRUE(std::regex_match(refresh, kToken));
  EXPECT_NE(access, refresh);

  const httplib::Params client{{"platform", "android"}, {"version", "1.0.0"}};
  EXPECT_EQ(post("/api/v2/auth/check", client, bearer(access))->status, 200);
  EXPECT_EQ(post("/api/v2/auth/check", client, bearer(refresh))->status, 401) << "a refresh token is no access token";

  const auto renewed = post("/api/v2/auth/refresh", {{"refresh_token", refresh}});
  ASSERT_EQ(renewed->status, 200);
  const std::string access2 = json(renewed)["data"]["access_token"], refresh2 = json(renewed)["data"]["refresh_token"];
  EXPECT_NE(refresh2, refresh);
  EXPECT_EQ(post("/api/v2/auth/check", client, bearer(access2))->status, 200);
  const auto reused = post("/api/v2/auth/refresh", {{"refresh_token", refresh}});
  EXPECT_EQ(reused->status, 401);
  EXPECT_EQ(json(reused)["error"], "ERR_TOKEN");
  EXPECT_EQ(post("/api/v2/auth/refresh", {{"refresh_token", refresh2}})->status, 200);

  const auto login = post("/api/v1/auth/login",
                          {{"client_id", "game"}, {"client_secret", kSecret}, {"email", "Player@Example.com"}},
                          bearer(access2));
  ASSERT_EQ(login->status, 200) << login->body;
  const std::string gameToken = json(login)["auth_token"];
  const auto profile = get("/api/v1/profile/getPlayerData", {{"x-access-token", gameToken}});
  ASSERT_EQ(profile->status, 200);
  EXPECT_EQ(json(profile)["email"], "player@example.com");
  EXPECT_EQ(json(profile)["lives"], 3);
}

TEST_P(AuthFlow, CodeIsSingleUseExpiresAndLocksAfterFiveWrongTries) {
  ASSERT_EQ(requestCode("a@example.com")->status, 200);
  const std::string code = codeFor("a@example.com");
  const std::string wrong = code == "000000" ? "111111" : "000000";
  for (int i = 0; i < 5; ++i) {
    const auto reply = post("/api/v2/auth/authenicate", {{"email", "a@example.com"}, {"token", wrong}});
    EXPECT_EQ(json(reply)["error"], "ERR_CODE");
  }
  const auto locked = post("/api/v2/auth/authenicate", {{"email", "a@example.com"}, {"token", code}});
  EXPECT_EQ(locked->status, 401);
  EXPECT_EQ(json(locked)["error"], "ERR_CODE_LOCKED");

  ASSERT_EQ(requestCode("b@example.com")->status, 200);
  now += config.codeTtlMs;
  const auto expired = post("/api/v2/auth/authenicate", {{"email", "b@example.com"}, {"token", codeFor("b@example.com")}});
  EXPECT_EQ(json(expired)["error"], "ERR_CODE_EXPIRED");

  ASSERT_EQ(requestCode("c@example.com")->status, 200);
  const std::string once = codeFor("c@example.com");
  EXPECT_EQ(post("/api/v2/auth/authenicate", {{"email", "c@example.com"}, {"token", once}})->status, 200);
  EXPECT_EQ(json(post("/api/v2/auth/authenicate", {{"email", "c@example.com"}, {"token", once}}))["error"], "ERR_CODE");
}

TEST_P(AuthFlow, AFailedDeliveryKeepsTheCodeAlreadySent) {
  ASSERT_EQ(requestCode("keep@example.com")->status, 200);
  const std::string sent = codeFor("keep@example.com");
  // The outbox can take no further code for this address: its file is now a folder.
  std::filesystem::remove(outboxFile("keep@example.com"));
  std::filesystem::create_directory(outboxFile("keep@example.com"));
  const auto failed = requestCode("keep@example.com");
  EXPECT_EQ(failed->status, 503);
  EXPECT_EQ(json(failed)["error"], "ERR_DELIVERY");
  EXPECT_EQ(post("/api/v2/auth/authenicate", {{"email", "keep@example.com"}, {"token", sent}})->status, 200);
}

TEST_P(AuthFlow, OutdatedAppsAreToldSoAtLoginAndCheck) {
  const auto login = requestCode("old@example.com", "0.9.9");
  EXPECT_EQ(json(login)["error"], "ERR_OLDVERSION");
  const Session s = signIn("new@example.com");
  const auto check = post("/api/v2/auth/check", {{"platform", "android"}, {"version", "0.9"}}, bearer(s.access));
  EXPECT_EQ(json(check)["error"], "ERR_OLDVERSION");
  EXPECT_EQ(post("/api/v2/auth/check", {{"platform", "android"}, {"version", "1.0.1"}}, bearer(s.access))->status, 200);
}

TEST_P(AuthFlow, GameLoginNeedsTheClientSecretAndAnAccessTokenOfThatAddress) {
  const Session me = signIn("me@example.com");
  const Session other = signIn("other@example.com");
  struct Case {
    const char* what;
    httplib::Params form;
    std::string bearerToken;
    const char* error;
  };
  const std::vector<Case> cases{
      {"wrong secret", {{"client_id", "game"}, {"client_secret", "nope"}, {"email", me.email}}, me.access, "ERR_CLIENT"},
      {"wrong client", {{"client_id", "web"}, {"client_secret", kSecret}, {"email", me.email}}, me.access, "ERR_CLIENT"},
      {"no bearer", {{"client_id", "game"}, {"client_secret", kSecret}, {"email", me.email}}, "", "ERR_TOKEN"},
      {"someone else's token", {{"client_id", "game"}, {"client_secret", kSecret}, {"email", me.email}}, other.access,
       "ERR_TOKEN"},
  };
  for (const Case& c : cases) {
    const auto reply = post("/api/v1/auth/login", c.form, c.bearerToken.empty() ? httplib::Headers{} : bearer(c.bearerToken));
    EXPECT_EQ(reply->status, 401) << c.what;
    EXPECT_EQ(json(reply)["error"], c.error) << c.what;
  }
}

TEST_P(AuthFlow, GameRoutesAnswerInvalidTokenWhenTheTokenIsMissingUnknownOrExpired) {
  const Session s = signIn("p@example.com");
  EXPECT_EQ(get("/api/v1/profile/getPlayerData", game(s))->status, 200);
  const std::vector<httplib::Headers> refused{{}, {{"x-access-token", std::string(64, 'a')}}, {{"x-access-token", "x"}}};
  for (const auto& headers : refused) {
    const auto reply = get("/api/v1/profile/getPlayerData", headers);
    EXPECT_EQ(reply->status, 401);
    EXPECT_EQ(reply->body, "Invalid Token");
  }
  now += config.gameTokenTtlMs;
  const auto expired = post("/api/v1/profile/updatePlayerData", {{"lives", "2"}}, game(s));
  EXPECT_EQ(expired->body, "Invalid Token");
  EXPECT_EQ(json(post("/api/v2/auth/check", {{"platform", "android"}, {"version", "1.0.0"}}, bearer(s.access)))["error"],
            "ERR_TOKEN")
      << "the access token has the same lifetime";
}

class AuthLimits : public ServiceFixture {
  void configure(ServiceConfig& c) override {
    c.loginPerAddress = {3, 60'000};
    c.authenticatePerClient = {4, 60'000};
  }
};

TEST_P(AuthLimits, LoginAndAuthenticateAreRateLimited) {
  for (int i = 0; i < 3; ++i) EXPECT_EQ(requestCode("r@example.com")->status, 200);
  const auto limited = requestCode("r@example.com");
  EXPECT_EQ(limited->status, 429);
  EXPECT_EQ(json(limited)["error"], "ERR_RATE_LIMIT");
  EXPECT_EQ(requestCode("s@example.com")->status, 200) << "another address has its own budget";
  now += 60'000;
  EXPECT_EQ(requestCode("r@example.com")->status, 200) << "a new window";

  for (int i = 0; i < 4; ++i) post("/api/v2/auth/authenicate", {{"email", "x@example.com"}, {"token", "123456"}});
  EXPECT_EQ(post("/api/v2/auth/authenicate", {{"email", "y@example.com"}, {"token", "123456"}})->status, 429);
}

TEST_P(AuthFlow, NoCodeOrTokenReachesTheLog) {
  std::vector<std::string> lines;
  std::mutex mutex;
  log_.log().addSink([&](common::LogLevel, std::string_view line) {
    const std::lock_guard lock(mutex);
    lines.emplace_back(line);
  });
  const Session s = signIn("secret@example.com");
  post("/api/v2/auth/refresh", {{"refresh_token", s.refresh}});
  post("/api/v1/rewards/updateUserRewards?wallet=secret@example.com", {{"coins", "5000"}}, game(s));
  ASSERT_FALSE(lines.empty());
  const std::lock_guard lock(mutex);
  for (const std::string& line : lines) {
    for (const std::string& secret : {s.access, s.refresh, s.game, std::string(kSecret), s.email}) {
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
  }
}

PETRUN_SERVICE_SUITE(AuthFlow);
PETRUN_SERVICE_SUITE(AuthLimits);

}  // namespace
}  // namespace petrun::service::test
