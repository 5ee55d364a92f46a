/*
 * Follows a sign-in through the HTTP routes: a code sent to an email address buys an access and a
 * refresh token, the access token with the client secret buys a game token, and that opens the
 * game routes. Time is moved by adding to the fixture's now instead of sleeping, so expiry, grace
 * times and rate windows are tested to the millisecond. AuthFlow keeps the fixture's settings,
 * while AuthLimits and UntrustedForwarding set small request budgets and differ in whether a
 * forwarded client address is believed. Expected counts and times are mostly read from config, so
 * that they follow its values.
 */
#include <regex>

#include "support/ServiceFixture.h"

namespace petrun::service::test {
namespace {

// Overrides nothing, so its tests run with the fixture's own settings.
class AuthFlow : public ServiceFixture {};

// Used with regex_match, which must cover the whole text: exactly 64 lowercase hex digits, with
// nothing before or after.
const std::regex kToken("[0-9a-f]{64}");

TEST_P(AuthFlow, SignInChecksRefreshesWithRotationAndOpensTheGameRoutes) {
  // The code is requested in mixed case and looked up in lower case, so the test also fails if the
  // service stops folding the case of addresses.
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

  // Uses the renewed access token, because the refresh above has ended the first one. The address
  // is in mixed case again, yet the profile must show it in lower case.
  const auto login = post("/api/v1/auth/login",
                          {{"client_id", "game"}, {"client_secret", kSecret}, {"email", "Player@Example.com"}},
                          bearer(access2));
  ASSERT_EQ(login->status, 200) << login->body;
  const std::string gameToken = json(login)["auth_token"];
  const auto profile = get("/api/v1/profile/getPlayerData", {{"x-access-token", gameToken}});
  ASSERT_EQ(profile->status, 200);
  EXPECT_EQ(json(profile)["email"], "player@example.com");
  // The profile has not been written to yet, so this is the number of lives a new player starts
  // with.
  EXPECT_EQ(json(profile)["lives"], 3);
}

TEST_P(AuthFlow, CodeIsSingleUseExpiresAndLocksAfterItsRequestersWrongTries) {
  const auto sent = requestCode("a@example.com");
  ASSERT_EQ(sent->status, 200);
  EXPECT_EQ(json(sent)["expiresIn"], config.codeTtlMs / 1000) << "the reply says how long the code is valid";
  const std::string code = codeFor("a@example.com");
  // Picks a code that is wrong whatever was sent, so the test can't hit the right one by chance.
  const std::string wrong = code == "000000" ? "111111" : "000000";
  // Each of the allowed wrong tries is still answered as a wrong code. The lock shows only on the
  // next try, which is why the right code is used for it: being refused proves that it is no
  // longer compared.
  for (int i = 0; i < config.codeMaxFailures; ++i) {
    const auto reply = post("/api/v2/auth/authenicate", {{"email", "a@example.com"}, {"token", wrong}});
    EXPECT_EQ(json(reply)["error"], "ERR_CODE");
  }
  const auto locked = post("/api/v2/auth/authenicate", {{"email", "a@example.com"}, {"token", code}});
  EXPECT_EQ(locked->status, 401);
  EXPECT_EQ(json(locked)["error"], "ERR_CODE_LOCKED");

  ASSERT_EQ(requestCode("b@example.com")->status, 200);
  // Moves to exactly the end of the lifetime, so a code counts as expired as soon as its age
  // equals the lifetime, not one millisecond later. A second address is used because the first one
  // is locked.
  now += config.codeTtlMs;
  const auto expired = post("/api/v2/auth/authenicate", {{"email", "b@example.com"}, {"token", codeFor("b@example.com")}});
  EXPECT_EQ(json(expired)["error"], "ERR_CODE_EXPIRED");

  ASSERT_EQ(requestCode("c@example.com")->status, 200);
  const std::string once = codeFor("c@example.com");
  EXPECT_EQ(post("/api/v2/auth/authenicate", {{"email", "c@example.com"}, {"token", once}})->status, 200);
  // A used code gets the same error as a wrong one.
  EXPECT_EQ(json(post("/api/v2/auth/authenicate", {{"email", "c@example.com"}, {"token", once}}))["error"], "ERR_CODE");
}

TEST_P(AuthFlow, AFailedDeliveryKeepsTheCodeAlreadySent) {
  ASSERT_EQ(requestCode("keep@example.com")->status, 200);
  const std::string sent = codeFor("keep@example.com");
  // The outbox can take no further code for this address: its file is now a folder.
  std::filesystem::remove(outboxFile("keep@example.com"));
  // A folder at the file's path can't be opened for writing, so the delivery fails while the rest
  // of the service works as usual.
  std::filesystem::create_directory(outboxFile("keep@example.com"));
  const auto failed = requestCode("keep@example.com");
  EXPECT_EQ(failed->status, 503);
  EXPECT_EQ(json(failed)["error"], "ERR_DELIVERY");
  // The first code still signs in, so a new code may replace the old one only after its delivery
  // has succeeded. Replacing it earlier would leave the player with no usable code.
  EXPECT_EQ(post("/api/v2/auth/authenicate", {{"email", "keep@example.com"}, {"token", sent}})->status, 200);
}

TEST_P(AuthFlow, OutdatedAppsAreToldSoAtLoginAndCheck) {
  const auto login = requestCode("old@example.com", "0.9.9");
  EXPECT_EQ(json(login)["error"], "ERR_OLDVERSION");
  const Session s = signIn("new@example.com");
  // "0.9" has two parts where the other versions have three, so this also covers comparing
  // versions of unequal length. The session comes from an app that was recent enough, which shows
  // that the version is checked again after sign-in.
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
  // Each case departs from a valid login in one respect only, so its error code points to that one
  // check. In the last case the token is live but belongs to a different address.
  const std::vector<Case> cases{
      {"wrong secret", {{"client_id", "game"}, {"client_secret", "nope"}, {"email", me.email}}, me.access, "ERR_CLIENT"},
      {"wrong client", {{"client_id", "web"}, {"client_secret", kSecret}, {"email", me.email}}, me.access, "ERR_CLIENT"},
      {"no bearer", {{"client_id", "game"}, {"client_secret", kSecret}, {"email", me.email}}, "", "ERR_TOKEN"},
      {"someone else's token", {{"client_id", "game"}, {"client_secret", kSecret}, {"email", me.email}}, other.access,
       "ERR_TOKEN"},
  };
  for (const Case& c : cases) {
    // An empty token stands for sending no Authorization header at all, which is a different
    // request from one with an empty bearer value.
    const auto reply = post("/api/v1/auth/login", c.form, c.bearerToken.empty() ? httplib::Headers{} : bearer(c.bearerToken));
    EXPECT_EQ(reply->status, 401) << c.what;
    EXPECT_EQ(json(reply)["error"], c.error) << c.what;
  }
}

TEST_P(AuthFlow, GameRoutesAnswerInvalidTokenWhenTheTokenIsMissingUnknownOrExpired) {
  const Session s = signIn("p@example.com");
  EXPECT_EQ(get("/api/v1/profile/getPlayerData", game(s))->status, 200);
  // In order: no header, a token of the right length that was never issued, and one of the wrong
  // length. All three must look the same to the caller.
  const std::vector<httplib::Headers> refused{{}, {{"x-access-token", std::string(64, 'a')}}, {{"x-access-token", "x"}}};
  for (const auto& headers : refused) {
    const auto reply = get("/api/v1/profile/getPlayerData", headers);
    EXPECT_EQ(reply->status, 401);
    // Game routes answer with this plain text and not with a JSON error, so the body is compared
    // directly.
    EXPECT_EQ(reply->body, "Invalid Token");
  }
  // Exactly one lifetime later, the game token must already be refused.
  now += config.gameTokenTtlMs;
  const auto expired = post("/api/v1/profile/updatePlayerData", {{"lives", "2"}}, game(s));
  EXPECT_EQ(expired->body, "Invalid Token");
  EXPECT_EQ(json(post("/api/v2/auth/check", {{"platform", "android"}, {"version", "1.0.0"}}, bearer(s.access)))["error"],
            "ERR_TOKEN")
      << "the access token has the same lifetime";
}

TEST_P(AuthFlow, LogoutEndsTheAccessRefreshAndGameTokensOfThatSignInOnly) {
  const Session s = signIn("out@example.com");
  const Session other = signIn("out@example.com");  // a second device
  const httplib::Params client{{"platform", "android"}, {"version", "1.0.0"}};
  // Only the access token is sent, yet the refresh token and the game token of the same sign-in
  // must end with it. The second sign-in uses the same email address, so ending tokens by address
  // instead of by sign-in would fail the last two checks.
  ASSERT_EQ(post("/api/v2/auth/logout", {}, bearer(s.access))->status, 200);
  EXPECT_EQ(post("/api/v2/auth/check", client, bearer(s.access))->status, 401);
  EXPECT_EQ(post("/api/v2/auth/refresh", {{"refresh_token", s.refresh}})->status, 401);
  EXPECT_EQ(get("/api/v1/profile/getPlayerData", game(s))->body, "Invalid Token");
  EXPECT_EQ(post("/api/v2/auth/logout", {}, bearer(s.access))->status, 401) << "already ended";
  EXPECT_EQ(post("/api/v2/auth/logout", {}, bearer(s.refresh))->status, 401) << "a refresh token does not log out";
  EXPECT_EQ(get("/api/v1/profile/getPlayerData", game(other))->status, 200) << "the other device stays signed in";
  EXPECT_EQ(post("/api/v2/auth/check", client, bearer(other.access))->status, 200);
}

TEST_P(AuthFlow, ARefreshEndsTheReplacedAccessTokenAndAReusedOneEndsTheWholeSignIn) {
  const Session s = signIn("rot@example.com");
  const httplib::Params client{{"platform", "android"}, {"version", "1.0.0"}};
  const auto renewed = post("/api/v2/auth/refresh", {{"refresh_token", s.refresh}});
  ASSERT_EQ(renewed->status, 200);
  // Starts as a copy to keep the email address, which the game login below needs; only the two
  // renewed tokens are replaced.
  Session next = s;
  next.access = json(renewed)["data"]["access_token"];
  next.refresh = json(renewed)["data"]["refresh_token"];
  EXPECT_EQ(post("/api/v2/auth/check", client, bearer(s.access))->status, 401) << "the replaced access token";
  EXPECT_EQ(post("/api/v2/auth/check", client, bearer(next.access))->status, 200);
  // Gives the sign-in a second game token, got with the renewed access token, next to the one from
  // before the refresh. The reuse below must end both.
  next.game = gameToken(next);
  EXPECT_EQ(get("/api/v1/profile/getPlayerData", game(s))->status, 200) << "game tokens outlive a refresh";

  // The first refresh token presented again later than the grace time: it was copied.
  now += config.refreshGraceMs + 1;
  // Time alone makes this a reuse, as the successor has not been presented for a refresh yet. One
  // millisecond is added because a repeat at exactly the grace time is still accepted, as the next
  // test shows.
  EXPECT_EQ(post("/api/v2/auth/refresh", {{"refresh_token", s.refresh}})->status, 401);
  // The properly renewed pair ends too, together with both game tokens: a reused refresh token
  // costs the whole sign-in and not just the request that presented it.
  EXPECT_EQ(post("/api/v2/auth/check", client, bearer(next.access))->status, 401);
  EXPECT_EQ(post("/api/v2/auth/refresh", {{"refresh_token", next.refresh}})->status, 401);
  EXPECT_EQ(get("/api/v1/profile/getPlayerData", game(next))->body, "Invalid Token");
  EXPECT_EQ(get("/api/v1/profile/getPlayerData", game(s))->body, "Invalid Token");
}

TEST_P(AuthFlow, ARenewalWhoseReplyWasLostCanBeRepeatedUntilItsSuccessorIsUsed) {
  const httplib::Params client{{"platform", "android"}, {"version", "1.0.0"}};
  const auto renewal = [&](const std::string& refresh) { return post("/api/v2/auth/refresh", {{"refresh_token", refresh}}); };
  const Session s = signIn("lost@example.com");
  const auto first = renewal(s.refresh);
  ASSERT_EQ(first->status, 200);
  // Lands exactly on the limit, which still counts as within the grace time.
  now += config.refreshGraceMs;  // the game tries again within the grace time
  const auto again = renewal(s.refresh);
  ASSERT_EQ(again->status, 200) << again->body;
  // Repeating a renewal hands out the same pair again. A new pair each time would leave one
  // sign-in with several live refresh tokens.
  EXPECT_EQ(json(again)["data"], json(first)["data"]) << "the same successor pair";
  const std::string access = json(again)["data"]["access_token"], refresh = json(again)["data"]["refresh_token"];
  EXPECT_EQ(post("/api/v2/auth/check", client, bearer(access))->status, 200);

  // The successor has been used: the first token presented once more, even within the grace
  // time, is a copy, and the whole sign-in ends.
  const Session t = signIn("copied@example.com");
  const auto rotated = renewal(t.refresh);
  ASSERT_EQ(rotated->status, 200);
  const std::string successor = json(rotated)["data"]["refresh_token"];
  const auto onward = renewal(successor);
  ASSERT_EQ(onward->status, 200);
  // The clock has not moved since the first renewal, so the grace time can't be the reason for
  // this refusal; only the use of the successor can.
  EXPECT_EQ(renewal(t.refresh)->status, 401);
  EXPECT_EQ(post("/api/v2/auth/check", client, bearer(json(onward)["data"]["access_token"]))->status, 401);
  EXPECT_EQ(renewal(json(onward)["data"]["refresh_token"])->status, 401);
  // This access token belongs to the sign-in from the first half of the test.
  EXPECT_EQ(post("/api/v2/auth/check", client, bearer(access))->status, 200) << "another sign-in is untouched";
}

TEST_P(AuthFlow, ASignInHoldsAFewGameTokensAndTheOldestEnds) {
  const Session s = signIn("many@example.com");  // its first game token
  std::vector<std::string> tokens{s.game};
  // With the one from signIn this makes two tokens more than the limit, so exactly two must have
  // ended.
  for (int i = 1; i < config.gameTokensPerSignin + 2; ++i) tokens.push_back(gameToken(s));
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    // True for the newest tokens up to the limit. If the limit were 3, there would be 5 tokens: 0
    // + 3 and 1 + 3 stay below 5, so the first two are dead, and those from index 2 on are live.
    const bool live = i + config.gameTokensPerSignin >= tokens.size();
    const auto reply = get("/api/v1/profile/getPlayerData", {{"x-access-token", tokens[i]}});
    EXPECT_EQ(reply->status, live ? 200 : 401) << "token " << i;
  }
}

/// Clients come through a proxy on loopback, so each test client has an address of its own.
class AuthLimits : public ServiceFixture {
  void configure(ServiceConfig& c) override {
    // Each pair is a count and a window in milliseconds. Here a fourth request for one email
    // address from one client within a minute still answers 200 but sends nothing, while a sixth
    // code request or a seventh guess from one client gets a 429.
    c.loginPerAddress = {3, 60'000};
    c.loginPerClient = {5, 60'000};
    c.authenticatePerClient = {6, 60'000};
    c.trustedProxies = {"127.0.0.1"};
  }

 protected:
  // Makes one attempt as the given client and returns the reply unchecked, since callers expect
  // different outcomes.
  httplib::Result guess(const std::string& email, const std::string& code, const std::string& client) {
    return post("/api/v2/auth/authenicate", {{"email", email}, {"token", code}}, from(client));
  }
  static std::string otherThan(const std::string& code) { return code == "000000" ? "111111" : "000000"; }
};

TEST_P(AuthLimits, GuessesFromManyAddressesShareASmallBudgetAndLeaveTheRequestersOwn) {
  // The service ties the code to the client that asked for it, so the address given here is the
  // one whose guesses are counted apart from everyone else's below.
  ASSERT_EQ(requestCode("victim@example.com", "1.0.0", from("203.0.113.5"))->status, 200);
  const std::string code = codeFor("victim@example.com");
  int checked = 0;
  for (int i = 0; i < 300; ++i) {
    // Gives 300 different clients: the third number is 100 for i up to 249 and 101 from 250 on,
    // while the last one runs from 1 to 250. Each guesses once, so the limit per client never
    // applies and only the budget shared by all of them can stop the guesses.
    const std::string attacker = "198.51." + std::to_string(100 + i / 250) + "." + std::to_string(1 + i % 250);
    const auto reply = guess("victim@example.com", otherThan(code), attacker);
    ASSERT_EQ(reply->status, 401) << reply->body;
    // ERR_CODE means that the guess was compared with the code, ERR_CODE_LOCKED that it was turned
    // away first. Both are a 401, so only the error tells them apart.
    if (json(reply)["error"] == "ERR_CODE") ++checked;
    else EXPECT_EQ(json(reply)["error"], "ERR_CODE_LOCKED");
  }
  EXPECT_EQ(checked, config.codeSharedFailures) << "at most the shared budget is checked";
  // A fixed ceiling next to the configured one, so that raising the setting too far fails here
  // even though the line above would follow it.
  EXPECT_LE(checked, 30);
  EXPECT_EQ(json(guess("victim@example.com", code, "198.51.100.7"))["error"], "ERR_CODE_LOCKED")
      << "not even the right code is checked for them";
  EXPECT_EQ(json(guess("victim@example.com", otherThan(code), "203.0.113.5"))["error"], "ERR_CODE")
      << "the requester's own wrong guess is still checked";
  const auto owner = guess("victim@example.com", code, "203.0.113.5");
  EXPECT_EQ(owner->status, 200) << owner->body;
}

TEST_P(AuthLimits, ANewCodeBringsFreshAttempts) {
  ASSERT_EQ(requestCode("typo@example.com", "1.0.0", from("203.0.113.7"))->status, 200);
  const std::string first = codeFor("typo@example.com");
  // These use up the requester's own tries; the assertion after the loop checks that even the
  // right code is then refused.
  for (int i = 0; i < config.codeMaxFailures; ++i) guess("typo@example.com", otherThan(first), "203.0.113.7");
  ASSERT_EQ(json(guess("typo@example.com", first, "203.0.113.7"))["error"], "ERR_CODE_LOCKED");
  // Asking again is the way out of the lock: the failures count against a code, and the new one
  // starts from none.
  ASSERT_EQ(requestCode("typo@example.com", "1.0.0", from("203.0.113.7"))->status, 200);
  EXPECT_EQ(guess("typo@example.com", codeFor("typo@example.com"), "203.0.113.7")->status, 200);
}

TEST_P(AuthLimits, AFloodOfCodeRequestsFromManyAddressesLimitsMailsAndNeverTheOwner) {
  const std::string email = "target@example.com";
  int mails = 0;
  int64_t mailedAt = 0;
  std::string lastCode;
  // Sends a request as the given client and notices a mail by a changed code in the outbox,
  // because the reply is the same whether or not one went out. It also records when the last mail
  // left, which the doubled gap at the end is measured from.
  const auto ask = [&](const std::string& client) {
    auto reply = requestCode(email, "1.0.0", from(client));
    const std::string code = codeFor(email);
    if (code != lastCode) {
      ++mails;
      mailedAt = now;
    }
    lastCode = code;
    return reply;
  };
  // 20 addresses, 80 requests over 240 s; the owner asks three minutes in and signs in.
  for (int i = 0; i < 80; ++i) {
    // Requests are 3 s apart and the 20 clients take turns, so each returns after 60 s, when its
    // window has passed. No client reaches a limit of its own, which leaves the delay per account
    // as the thing under test.
    const auto reply = ask("198.51.100." + std::to_string(10 + i % 20));
    ASSERT_EQ(reply->status, 200) << "request " << i << ": " << reply->body;
    // The default of 0 makes a reply without the field fail as well.
    EXPECT_GT(json(reply).value("expiresIn", int64_t{0}), 0) << "request " << i << ": the newest code is valid";
    // By now 60 steps of 3 s have passed, so the clock stands at three minutes.
    if (i == 60) {
      EXPECT_EQ(mails, config.accountDelay.freeCount) << "only the free mails went out";
      const auto owner = ask("203.0.113.9");
      ASSERT_EQ(owner->status, 200) << owner->body;
      EXPECT_EQ(mails, config.accountDelay.freeCount) << "the owner's request mails nothing either";
      const auto signedIn = guess(email, codeFor(email), "203.0.113.9");
      EXPECT_EQ(signedIn->status, 200) << "the newest code, mailed three minutes ago, is still valid: " << signedIn->body;
    }
    now += 3'000;
  }
  // The owner's sign-in used the code up: the next request mailed a new one at once, and the one
  // after that waits for the next, doubled gap.
  EXPECT_EQ(mails, config.accountDelay.freeCount + 1);
  // Set from the time of the last mail, so the loop's length doesn't matter. One millisecond
  // before the doubled gap ends nothing is mailed, and the next step lands exactly on its end.
  now = mailedAt + 2 * config.accountDelay.baseMs - 1;
  ask("198.51.100.10");
  EXPECT_EQ(mails, config.accountDelay.freeCount + 1);
  now += 1;
  ask("198.51.100.11");
  EXPECT_EQ(mails, config.accountDelay.freeCount + 2);
}

TEST_P(AuthLimits, LimitsHoldPerClientAndSurviveARestart) {
  // Three requests use up what one client may ask for one address. The fourth, below, still
  // answers 200, and only the unchanged code in the outbox gives the limit away.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(requestCode("r@example.com", "1.0.0", from("198.51.100.1"))->status, 200);
  const std::string third = codeFor("r@example.com");
  EXPECT_EQ(requestCode("r@example.com", "1.0.0", from("198.51.100.1"))->status, 200);
  EXPECT_EQ(codeFor("r@example.com"), third) << "asked too often from one client: no further mail";
  // The fifth request from this client, for another address: the limit for the first address
  // doesn't carry over, but the request does count towards the client's total.
  EXPECT_EQ(requestCode("s@example.com", "1.0.0", from("198.51.100.1"))->status, 200);
  // The restart falls between the fifth and sixth requests, with the clock unmoved, so counts held
  // only in memory would let the sixth one through.
  stopService();
  start();
  const auto limited = requestCode("t@example.com", "1.0.0", from("198.51.100.1"));
  EXPECT_EQ(limited->status, 429) << "the client's own sixth request in a minute; the counts are in the database";
  EXPECT_EQ(json(limited)["error"], "ERR_RATE_LIMIT");
  EXPECT_EQ(requestCode("t@example.com", "1.0.0", from("198.51.100.2"))->status, 200) << "another client";
  now += 60'000;
  EXPECT_EQ(requestCode("t@example.com", "1.0.0", from("198.51.100.1"))->status, 200) << "a new window";

  // No code was ever requested for this address, yet the attempts still use up the client's six.
  // The seventh names a different address and is refused, so the count belongs to the client.
  for (int i = 0; i < 6; ++i) guess("x@example.com", "123456", "198.51.100.3");
  EXPECT_EQ(guess("y@example.com", "123456", "198.51.100.3")->status, 429) << "wrong codes from one client";
  // No code exists for this address either, and the answer is the same as for a wrong code.
  EXPECT_EQ(json(guess("y@example.com", "123456", "198.51.100.4"))["error"], "ERR_CODE");
}

/// Without a trusted proxy the header is the client's own claim.
class UntrustedForwarding : public ServiceFixture {
  // Leaves trustedProxies as it is, so the service goes by the address of the connection, which is
  // the same for every request of the test.
  void configure(ServiceConfig& c) override { c.loginPerAddress = {2, 60'000}; }
};

TEST_P(UntrustedForwarding, AForgedForwardedAddressBuysNoNewBudget) {
  EXPECT_EQ(requestCode("f@example.com", "1.0.0", from("198.51.100.1"))->status, 200);
  EXPECT_EQ(requestCode("f@example.com", "1.0.0", from("198.51.100.2"))->status, 200);
  // Two requests fill the budget although their headers name different clients, so the code must
  // stay the same after the third.
  const std::string second = codeFor("f@example.com");
  EXPECT_EQ(requestCode("f@example.com", "1.0.0", from("198.51.100.3"))->status, 200);
  EXPECT_EQ(codeFor("f@example.com"), second) << "the third request from the same client mails nothing";
}

TEST_P(AuthFlow, NoCodeOrTokenReachesTheLog) {
  std::vector<std::string> lines;
  std::mutex mutex;
  // The sink can be called from the service's threads while the test runs, hence the lock around
  // lines.
  log_.log().addSink([&](common::LogLevel, std::string_view line) {
    const std::lock_guard lock(mutex);
    lines.emplace_back(line);
  });
  const Session s = signIn("secret@example.com");
  post("/api/v2/auth/refresh", {{"refresh_token", s.refresh}});
  // Puts the email address into the query string, so the check below also covers what is logged of
  // a request's path.
  post("/api/v1/rewards/updateUserRewards?wallet=secret@example.com", {{"coins", "5000"}}, game(s));
  // Lines may still be queued, so they are pushed to the sink before the test looks at them. The
  // check that some arrived keeps the loop from passing on an empty list.
  log_.flush();
  ASSERT_FALSE(lines.empty());
  const std::lock_guard lock(mutex);
  for (const std::string& line : lines) {
    for (const std::string& secret : {s.access, s.refresh, s.game, std::string(kSecret), s.email}) {
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
  }
}

// TEST_P cases run only for a suite that has been instantiated, so a new fixture class in these
// tests needs a line here too.
PETRUN_SERVICE_SUITE(AuthFlow);
PETRUN_SERVICE_SUITE(AuthLimits);
PETRUN_SERVICE_SUITE(UntrustedForwarding);

}  // namespace
}  // namespace petrun::service::test
