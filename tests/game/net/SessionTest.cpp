/*
 * Drives a signed-in player's session against a scripted HTTPS service on the loopback and checks
 * when tokens are renewed, kept or forgotten. A test scripts the replies first, then calls the
 * session, then runs frames with poll() or runUntil(), because the answers arrive while the engine
 * runs. The fixture collects three session signals, so a test can hold the callback results, the
 * signals, the stored profile and the requests the server saw against each other. Request counts
 * grow through a test, so the table test compares differences.
 */
#include "game/net/Session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "support/LoopbackServiceFixture.h"

namespace {

using petrun::game::Auth;
using petrun::game::GameDataManager;
using petrun::game::RequestMethod;
using petrun::game::RequestOptions;
using petrun::game::ServiceFailure;
using petrun::game::SessionOutcome;
using petrun::game::SessionResult;
using petrun::game::SignOutReason;
using petrun::protocol::AuthData;
using Reply = petrun::test::LoopbackHttpsServer::Reply;

const std::string kRenewed = R"({"data":{"access_token":"access-2","refresh_token":"refresh-2"}})";
// The ERR_TOKEN code makes this 401 a refusal of the token. The same status with ERR_UNAUTHORIZED
// on a refresh leaves the player signed in.
const Reply kTokenRefused{401, R"({"error":"ERR_TOKEN"})"};

/// The session of a signed-in player against a scripted loopback service, with what it raised.
class SessionTest : public petrun::test::LoopbackServiceFixture {
 protected:
  void SetUp() override {
    LoopbackServiceFixture::SetUp();
    manager();
    confirmedLink = session->confirmed().connect([this] { ++confirmations; });
    signedOutLink = session->signedOut().connect([this](SignOutReason reason) { signOuts.push_back(reason); });
    problemLink = session->problem().connect([this](const std::string& text) { problems.push_back(text); });
  }
  /// Retries wait long unless a test says otherwise: each case counts its own requests.
  petrun::game::SessionDef sessionDef() const override { return {.firstRetrySeconds = retrySeconds, .longestRetrySeconds = 4 * retrySeconds}; }

  /// The outcomes of whenValid calls, in the order they arrive.
  SessionResult check() {
    // If no answer came, the Valid set here would pass for a success, so `answered` is checked
    // separately.
    SessionResult got{SessionOutcome::Valid, ServiceFailure::Refused};
    bool answered = false;
    // The callback writes to locals by reference, so it has to run inside the poll() below, before
    // this method returns.
    session->whenValid([&](const SessionResult& result) {
      got = result;
      answered = true;
    });
    poll();
    EXPECT_TRUE(answered);
    return got;
  }
  /// Runs frames (and lets the service answer) until `done` or 10 s of real time.
  void runUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Real time bounds the loop, not frames: the server needs wall-clock time to answer, and the 1
    // ms sleep after each frame gives it some.
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      engine.runFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A failed ASSERT leaves only this helper, not the test that called it, so the checks after
    // runUntil() still run and may fail as a consequence.
    ASSERT_TRUE(done());
  }
  std::size_t requests(const std::string& path) const { return server.requestsTo(path).size(); }

  // 1e6 s is more than eleven days, so no background retry falls into a test. sessionDef() reads
  // this value, so a derived fixture sets it in its constructor, which gtest runs before SetUp().
  double retrySeconds = 1e6;
  int confirmations = 0;
  std::vector<SignOutReason> signOuts;
  std::vector<std::string> problems;
  petrun::engine::Connection confirmedLink, signedOutLink, problemLink;
};

TEST_F(SessionTest, OnlyAnExplicitRefusalOfTheSignInOrOfTheAppSignsThePlayerOut) {
  struct Case {
    const char* name;
    Reply check;
    Reply refresh;
    SessionOutcome outcome;
    // Refresh requests expected from this case alone. Where it is 0, the scripted 500 would only
    // be met if the session asked for a refresh it should not need.
    std::size_t refreshes;
    std::optional<AuthData> tokensAfter;  ///< nullopt: the stored tokens are forgotten
  };
  const AuthData kept{"access-1", "refresh-1"};
  const AuthData renewed{"access-2", "refresh-2"};
  // The sign-in ends in three rows: a 426 on the check, and a 401 or 403 with ERR_TOKEN on the
  // refresh. Any other refresh failure here, even a 200 with one token missing, gives Unavailable
  // and keeps both old tokens, since a half-read reply must not replace a working pair.
  const Case cases[] = {
      {"valid", {200, "{}"}, {500, ""}, SessionOutcome::Valid, 0, kept},
      {"outdated", {426, R"({"error":"ERR_OLDVERSION"})"}, {500, ""}, SessionOutcome::Outdated, 0, std::nullopt},
      {"check busy", {503, "<html>busy</html>"}, {500, ""}, SessionOutcome::Unavailable, 0, kept},
      {"refresh refused", kTokenRefused, kTokenRefused, SessionOutcome::SignedOut, 1, std::nullopt},
      {"refresh forbidden", kTokenRefused, {403, R"({"error":"ERR_TOKEN"})"}, SessionOutcome::SignedOut, 1, std::nullopt},
      {"refresh 503", kTokenRefused, {503, R"({"error":"ERR_BUSY"})"}, SessionOutcome::Unavailable, 1, kept},
      {"refresh 429", kTokenRefused, {429, R"({"error":"ERR_RATE_LIMIT"})"}, SessionOutcome::Unavailable, 1, kept},
      {"refresh 307", kTokenRefused, {307, ""}, SessionOutcome::Unavailable, 1, kept},
      {"refresh 404 from a wrong address", kTokenRefused, {404, "<html>not found</html>"}, SessionOutcome::Unavailable, 1, kept},
      {"refresh 401 of someone else", kTokenRefused, {401, R"({"error":"ERR_UNAUTHORIZED"})"}, SessionOutcome::Unavailable, 1, kept},
      {"refresh without tokens", kTokenRefused, {200, R"({"data":null})"}, SessionOutcome::Unavailable, 1, kept},
      {"refresh with one token", kTokenRefused, {200, R"({"data":{"access_token":"access-2"}})"}, SessionOutcome::Unavailable, 1, kept},
      {"refresh with a line break in a token", kTokenRefused,
       {200, R"({"data":{"access_token":"a\r\nX-Injected: 1","refresh_token":"refresh-2"}})"}, SessionOutcome::Unavailable, 1, kept},
      {"refresh not JSON", kTokenRefused, {200, "<html>ok</html>"}, SessionOutcome::Unavailable, 1, kept},
      {"refresh accepted", kTokenRefused, {200, kRenewed}, SessionOutcome::Valid, 1, renewed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Signing in again puts access-1 and refresh-1 back, because an earlier case may have
    // forgotten or replaced them.
    signIn();
    // A choice other than the sign-in data, saved beforehand to show that forgetting the tokens
    // leaves it alone.
    GameDataManager::playerAttributes->selectedPlayer = 1;
    GameDataManager::SavePlayerAttributes();
    signOuts.clear();
    server.script("/api/v2/auth/check", {c.check});
    server.script("/api/v2/auth/refresh", {c.refresh});
    // The server's record spans all cases, so only the difference belongs to this one.
    const std::size_t refreshesBefore = requests("/api/v2/auth/refresh");
    EXPECT_EQ(check().outcome, c.outcome);
    EXPECT_EQ(requests("/api/v2/auth/refresh") - refreshesBefore, c.refreshes);
    const auto stored = storedProfile();
    EXPECT_EQ(stored.authData, c.tokensAfter);
    const bool signedOut = c.outcome == SessionOutcome::SignedOut || c.outcome == SessionOutcome::Outdated;
    EXPECT_EQ(stored.email, signedOut ? "" : "ann@example.com");
    EXPECT_EQ(stored.selectedPlayer, 1) << "the hero choice is the device's";
    if (signedOut) {
      // Comparing with a one-element vector also proves that the signal was raised exactly once.
      EXPECT_EQ(signOuts, std::vector{c.outcome == SessionOutcome::Outdated ? SignOutReason::Outdated : SignOutReason::Refused});
      EXPECT_FALSE(stored.AuthToken) << "every token of the sign-in is forgotten";
    } else {
      EXPECT_TRUE(signOuts.empty());
      EXPECT_EQ(stored.AuthToken, "game-token-1");
    }
  }
  const auto checks = server.requestsTo("/api/v2/auth/check");
  // The last case ends with access-2 stored, yet its check went out before the renewal and so
  // carried access-1.
  EXPECT_EQ(checks.back().header("Authorization"), "Bearer access-1");
  EXPECT_EQ(checks.back().param("platform"), "android");
  EXPECT_EQ(checks.back().param("version"), "1.0.0");
  EXPECT_EQ(server.requestsTo("/api/v2/auth/refresh").back().param("refresh_token"), "refresh-1");
}

// Three callers meet one expired access token. The check is refused, one refresh brings access-2,
// one game sign-in brings game-token-2, and both waiting callbacks get the same Valid. Sending
// refresh-1 a second time is what the sharing prevents.
TEST_F(SessionTest, EveryoneWhoNeedsTheSessionAtOnceSharesOneRenewal) {
  signIn();
  // The second reply is there for a repeated check, but the count below stays at 1: a successful
  // renewal is accepted without asking again.
  server.script("/api/v2/auth/check", {kTokenRefused, Reply{200, "{}"}});
  server.script("/api/v2/auth/refresh", 200, kRenewed);
  server.script("/api/v1/auth/login", 200, R"({"auth_token":"game-token-2"})");
  std::vector<SessionOutcome> answers;
  // The start of the app run, and a focus change in the next frame.
  session->resume();
  // One frame puts the two calls below after the start of the check, so they must join work
  // already under way instead of starting their own.
  engine.runFrames(1);
  session->whenValid([&](const SessionResult& result) { answers.push_back(result.outcome); });
  session->whenValid([&](const SessionResult& result) { answers.push_back(result.outcome); });
  poll();
  EXPECT_EQ(answers, (std::vector{SessionOutcome::Valid, SessionOutcome::Valid}));
  EXPECT_EQ(requests("/api/v2/auth/check"), 1u);
  EXPECT_EQ(requests("/api/v2/auth/refresh"), 1u) << "one refresh token is sent once";
  EXPECT_EQ(requests("/api/v1/auth/login"), 1u);
  // One confirmation for the whole renewal, not one for each caller.
  EXPECT_EQ(confirmations, 1);
  EXPECT_TRUE(signOuts.empty());
  const auto stored = storedProfile();
  EXPECT_EQ(stored.authData, (AuthData{"access-2", "refresh-2"}));
  EXPECT_EQ(stored.AuthToken, "game-token-2");
}

/// Retries after 50 ms, doubling up to 200 ms of the engine's clock.
class QuicklyRetryingSessionTest : public SessionTest {
 protected:
  // 0.05 s as the first wait makes sessionDef() return 4 * 0.05 = 0.2 s as the longest.
  QuicklyRetryingSessionTest() { retrySeconds = 0.05; }
};

TEST_F(QuicklyRetryingSessionTest, AServiceThatCannotAnswerKeepsTheSignInTellsThePlayerOnceAndIsAskedAgain) {
  signIn();
  server.script("/api/v2/auth/check", 401, R"({"error":"ERR_TOKEN"})");
  // The two failures cost waits of about 50 ms and 100 ms before the third refresh succeeds, so
  // the 200 ms limit is not reached and the 10 s of runUntil() leave ample room.
  server.script("/api/v2/auth/refresh", {Reply{503, ""}, Reply{429, ""}, Reply{200, kRenewed}});
  server.script("/api/v1/auth/login", 200, R"({"auth_token":"game-token-2"})");
  session->resume();
  // Waits for the confirmation instead of a request count, so the game sign-in that follows the
  // refresh has finished too.
  runUntil([this] { return confirmations > 0; });
  EXPECT_EQ(requests("/api/v2/auth/refresh"), 3u);
  EXPECT_EQ(requests("/api/v1/auth/login"), 1u) << "the game sign-in waited for the renewal";
  // 503 and 429 map to the same sentence, and a single entry shows that the second failure added
  // nothing.
  EXPECT_EQ(problems, std::vector<std::string>{"The game service is busy right now. Your progress is kept on this device."})
      << "the retries in the background are not told again";
  EXPECT_TRUE(signOuts.empty());
  EXPECT_EQ(storedProfile().email, "ann@example.com");
  EXPECT_EQ(storedProfile().AuthToken, "game-token-2");

  // Without a reply at all (the service gone) the sign-in is kept too.
  problems.clear();
  // Stopping the server after the recovery starts a new outage, and the single entry expected
  // below shows that it is told again rather than counted as a repeat of the first.
  server.stop();
  const SessionResult result = check();
  EXPECT_EQ(result.outcome, SessionOutcome::Unavailable);
  EXPECT_EQ(result.failure, ServiceFailure::Unreachable);
  EXPECT_EQ(problems, std::vector<std::string>{"Can't reach the game service. Your progress is kept on this device."});
  EXPECT_EQ(storedProfile().authData, (AuthData{"access-2", "refresh-2"}));
}

// The chain starts with a game request answered "Invalid Token". The check then finds the access
// token refused too, the refresh brings access-2, the game sign-in uses it to get game-token-2,
// and only then is the profile request repeated. In another order the game sign-in would carry the
// stale access-1.
TEST_F(SessionTest, AGameRequestWhoseTokenExpiredRenewsTheAccessBeforeTheGameSignIn) {
  signIn();
  server.script("/api/v1/profile/getPlayerData", {Reply{200, "Invalid Token"}, Reply{200, R"({"lives":3})"}});
  server.script("/api/v2/auth/check", 401, R"({"error":"ERR_TOKEN"})");
  server.script("/api/v2/auth/refresh", 200, kRenewed);
  server.script("/api/v1/auth/login", 200, R"({"auth_token":"game-token-2"})");
  std::string profile;
  // The callback assigns the body, so `profile` holds the last one delivered.
  manager().APIRequest("GS", "profile/getPlayerData", RequestMethod::Get, {},
                       [&](const std::string& body, int64_t) { profile = body; }, nullptr,
                       RequestOptions::carrying(Auth::Game));
  poll();
  EXPECT_EQ(profile, R"({"lives":3})");
  const auto logins = server.requestsTo("/api/v1/auth/login");
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0].header("Authorization"), "Bearer access-2") << "the renewed access token, not the stale one";
  EXPECT_EQ(server.requestsTo("/api/v1/profile/getPlayerData").back().header("x-access-token"), "game-token-2");
  EXPECT_FALSE(mesgBar->isShown()) << mesgBar->text();
  EXPECT_EQ(confirmations, 1);
}

TEST_F(SessionTest, AnAnswerToASignInThatEndedMeanwhileIsDropped) {
  signIn();
  // The 200 ms delay keeps the check unanswered while logOut() runs. Its 401 would normally lead
  // to a refresh, which must not happen once the player has left.
  server.script("/api/v2/auth/check", {Reply{401, R"({"error":"ERR_TOKEN"})", std::chrono::milliseconds(200)}});
  server.script("/api/v2/auth/logout", 200, R"({"success":"OK"})");
  std::vector<SessionOutcome> answers;
  session->whenValid([&](const SessionResult& result) { answers.push_back(result.outcome); });
  bool loggedOut = false;
  session->logOut([&] { loggedOut = true; });
  poll();
  EXPECT_TRUE(loggedOut);
  // The waiting caller is not left hanging: it gets SignedOut once, and the late 401 adds no
  // second answer.
  EXPECT_EQ(answers, std::vector{SessionOutcome::SignedOut});
  EXPECT_EQ(signOuts, std::vector{SignOutReason::Requested});
  EXPECT_TRUE(server.requestsTo("/api/v2/auth/refresh").empty()) << "no refresh with the signed-out player's token";
  const auto logouts = server.requestsTo("/api/v2/auth/logout");
  ASSERT_EQ(logouts.size(), 1u);
  // The logout request still carries access-1, so the token has to be taken before the profile is
  // forgotten.
  EXPECT_EQ(logouts[0].header("Authorization"), "Bearer access-1");
  // A requested sign-out removes the whole file, while a refused one, as the table test shows,
  // keeps the hero choice.
  EXPECT_FALSE(std::filesystem::exists(GameDataManager::PlayerDataFilePath())) << "the profile is forgotten";

  // Nobody signed in: nothing is asked.
  const std::size_t asked = server.requests().size();
  EXPECT_EQ(check().outcome, SessionOutcome::SignedOut);
  EXPECT_EQ(server.requests().size(), asked);
  EXPECT_FALSE(waitingLoader->isShown());
}

TEST_F(SessionTest, ASignInWithTheCodesTokensKeepsTheHeroAndSignsInToTheGameService) {
  // Loaded before the next line writes to playerAttributes, as no signIn() of the fixture comes
  // first here.
  GameDataManager::EnsureLoaded();
  GameDataManager::playerAttributes->selectedPlayer = 1;
  server.script("/api/v2/auth/check", 200, "{}");
  server.script("/api/v1/auth/login", 200, R"({"auth_token":"game-token-9"})");
  // Three replies without a usable pair: not JSON, an access token with a space in it, and no data
  // at all. Each is turned down at once by the return value, before any frame runs.
  for (const char* unusable : {"<html>ok</html>", R"({"data":{"access_token":"a b","refresh_token":"r"}})", R"({"data":null})"}) {
    EXPECT_FALSE(session->signIn("ann@example.com", unusable)) << unusable;
  }
  EXPECT_EQ(GameDataManager::GetEmail(), "") << "nothing was kept of those";
  ASSERT_TRUE(session->signIn("ann@example.com", R"({"data":{"access_token":"access-9","refresh_token":"refresh-9"}})"));
  // Nothing asks for the game token explicitly; accepting the pair is enough to bring on the game
  // sign-in checked below.
  poll();
  const auto stored = storedProfile();
  EXPECT_EQ(stored.email, "ann@example.com");
  EXPECT_EQ(stored.selectedPlayer, 1);
  EXPECT_EQ(stored.authData, (AuthData{"access-9", "refresh-9"}));
  EXPECT_EQ(stored.AuthToken, "game-token-9");
  EXPECT_EQ(server.requestsTo("/api/v1/auth/login").at(0).header("Authorization"), "Bearer access-9");
  EXPECT_EQ(confirmations, 1);
}

TEST_F(SessionTest, TheGameTokenIsKeptAsTextOnlyWhenItCanTravelInAHeader) {
  struct Case {
    const char* reply;
    std::optional<std::string> stored;
  };
  server.script("/api/v2/auth/check", 200, "{}");
  // A number is kept as its digits, even one too large for 32 bits. In the raw strings \r\n
  // reaches the JSON parser as an escape and becomes a real line break, which would start a new
  // header line if it were sent.
  for (const Case& c : {Case{R"({"auth_token":"t-2"})", "t-2"}, Case{R"({"auth_token":9876543210})", "9876543210"},
                        Case{R"({"auth_token":"t-3\r\nX-Injected: 1"})", std::nullopt},
                        Case{R"({"auth_token":"two words"})", std::nullopt}, Case{R"({"auth_token":""})", std::nullopt},
                        Case{R"({"auth_token":{"a":1}})", std::nullopt}, Case{"not json", std::nullopt}}) {
    // Restores game-token-1, the value the last check expects whenever a reply is unusable;
    // otherwise 9876543210 from the second case would still be stored.
    signIn();
    server.script("/api/v1/auth/login", 200, c.reply);
    bool answered = false;
    session->renewGameToken(false, [&](const SessionResult& result) {
      answered = true;
      EXPECT_EQ(result.outcome, c.stored ? SessionOutcome::Valid : SessionOutcome::Unavailable) << c.reply;
    });
    poll();
    EXPECT_TRUE(answered);
    EXPECT_EQ(storedProfile().AuthToken, c.stored.value_or("game-token-1")) << c.reply << ": an unusable one keeps the old";
  }
}

}  // namespace
