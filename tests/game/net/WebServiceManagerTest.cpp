/*
 * Sends requests through the web service manager to a scripted HTTPS service on the loopback and
 * checks what goes over the wire, which callback hears the result, what the player is shown and
 * what is logged. An answer with an HTTP status goes to onSuccess, error statuses included, while
 * a failed transfer goes to onFail as "notDone" and raises the message bar. A game request
 * answered "Invalid Token" is held back until the session has a new game token, then repeated
 * once. Requests complete only while poll() runs frames, so checks on results follow it.
 */
#include "game/net/WebServiceManager.h"

#include "game/net/ProfileSync.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/LoopbackServiceFixture.h"

namespace {

using petrun::game::Auth;
using petrun::game::GameDataManager;
using petrun::game::MesgBar;
using petrun::game::RequestMethod;
using petrun::game::RequestOptions;
using petrun::game::RequestParameters;
using petrun::test::CallRecord;
using Reply = petrun::test::LoopbackHttpsServer::Reply;

/// The session's retries after a failed renewal are left out: each case counts its own requests.
class WebServiceManagerTest : public petrun::test::LoopbackServiceFixture {
  // More than eleven days between retries, so a failed renewal adds no request to the counts
  // below.
  petrun::game::SessionDef sessionDef() const override { return {.firstRetrySeconds = 1e6, .longestRetrySeconds = 1e6}; }
};

TEST_F(WebServiceManagerTest, PostSendsFormFieldsInTheirTextFormsWithTheHeaderOfItsCredential) {
  signIn();
  server.script("/api/v1/profile/updatePlayerData", 200, "{}");
  server.script("/api/v2/auth/check", 200, "{}");
  CallRecord calls;
  // One field for each kind of value and its text form: 0.1f must give 0.1 and not the digits of
  // its binary value, 125.0f drops the fraction, and booleans are written True and False.
  const RequestParameters parameters{{"text", std::string("x y&z=1")}, {"count", int64_t{7}}, {"half", 12.5f},
                                     {"tenth", 0.1f}, {"whole", 125.0f}, {"yes", true}, {"no", false}};
  manager().APIRequest("GS", "profile/updatePlayerData", RequestMethod::Post, parameters, calls.onSuccess(),
                       calls.onFail(), RequestOptions::carrying(Auth::Game));
  // Checked before any frame runs: the loader appears with the call itself, not with the first
  // transfer.
  EXPECT_TRUE(waitingLoader->isShown());
  // Finishing the first request before the second starts fixes the order of calls.successes, which
  // is read by index below.
  poll();
  manager().APIRequest("Auth", "check", RequestMethod::Post, {}, calls.onSuccess(), calls.onFail(),
                       RequestOptions::carrying(Auth::Access));
  poll();
  const auto checks = server.requestsTo("/api/v2/auth/check");
  ASSERT_EQ(checks.size(), 1u);
  EXPECT_EQ(checks[0].header("Authorization"), "Bearer access-1");
  EXPECT_EQ(checks[0].header("x-access-token"), "") << "only the declared credential travels";
  EXPECT_FALSE(waitingLoader->isShown());
  ASSERT_EQ(calls.successes.size(), 2u);
  EXPECT_EQ(calls.successes[0], std::make_pair(std::string("{}"), int64_t{200}));
  const auto seen = server.requestsTo("/api/v1/profile/updatePlayerData");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  // Fields keep the order of the list. A space becomes %20 rather than +, and & and = inside a
  // value are encoded so that they can't split the field.
  EXPECT_EQ(seen[0].body, "text=x%20y%26z%3D1&count=7&half=12.5&tenth=0.1&whole=125&yes=True&no=False");
  EXPECT_EQ(seen[0].param("text"), "x y&z=1");
  EXPECT_EQ(seen[0].header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(seen[0].header("x-access-token"), "game-token-1");
  EXPECT_EQ(seen[0].header("Authorization"), "");
}

// The player is signed in, so tokens exist, but without RequestOptions neither header is sent.
TEST_F(WebServiceManagerTest, GetBuildsAPercentEncodedQueryAndARequestWithoutCredentialSendsNoToken) {
  signIn();
  server.script("/api/v2/general/version", 200, R"({"version":"1.0.0"})");
  CallRecord calls;
  manager().APIRequest("WithoutAuth", "general/version", RequestMethod::Get, {{"a", int64_t{1}}, {"b", std::string("x")}},
                       calls.onSuccess(), calls.onFail());
  // The é is encoded as its two UTF-8 bytes, C3 and A9, and the slash inside the value becomes
  // %2F, so it can't be read as part of the path.
  manager().APIRequest("WithoutAuth", "general/version", RequestMethod::Get, {{"q", std::string("a b/é")}},
                       calls.onSuccess(), calls.onFail());
  poll();
  auto seen = server.requestsTo("/api/v2/general/version");
  ASSERT_EQ(seen.size(), 2u);
  // The two requests run side by side and may arrive in either order.
  std::sort(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.target < b.target; });
  EXPECT_EQ(seen[0].target, "/api/v2/general/version?a=1&b=x");
  EXPECT_EQ(seen[1].target, "/api/v2/general/version?q=a%20b%2F%C3%A9");
  EXPECT_EQ(seen[0].header("x-access-token"), "");
  EXPECT_EQ(seen[0].header("Authorization"), "");
  EXPECT_EQ(calls.successes.size(), 2u);
}

// A DELETE calls onSuccess twice for one reply, first with "done" and then with the body, both
// with status 200. A caller that counts its successes has to allow for that.
TEST_F(WebServiceManagerTest, DeleteReportsDoneAndThenTheBody) {
  server.script("/api/v1/items/7", 200, "gone");
  CallRecord calls;
  manager().APIRequest("GS", "items/7", RequestMethod::Delete, {{"a", int64_t{1}}}, calls.onSuccess(), calls.onFail());
  poll();
  const std::vector<std::pair<std::string, int64_t>> expected{{"done", 200}, {"gone", 200}};
  EXPECT_EQ(calls.successes, expected);
  const auto seen = server.requestsTo("/api/v1/items/7");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "DELETE");
  EXPECT_EQ(seen[0].body, "");
  EXPECT_FALSE(waitingLoader->isShown());
}

// An HTTP error is still a delivered answer: it reaches onSuccess with its status, onFail stays
// silent and no message is shown. Callers therefore have to look at the status themselves.
TEST_F(WebServiceManagerTest, HttpErrorsReachOnSuccessSilently) {
  server.script("/api/v1/leaderboard/getTop100", 401, R"({"error":"ERR_AUTH"})");
  server.script("/api/v1/broken", 502, "<html>bad gateway</html>");
  CallRecord calls;
  int responses = 0;
  // The handler takes parsed JSON, yet it also runs for the 502 whose body is HTML, which makes
  // the expected count 2.
  manager().addResponseHandler([&](const nlohmann::json&, const std::string&) { ++responses; });
  manager().APIRequest("GS", "leaderboard/getTop100", RequestMethod::Get, {}, calls.onSuccess(), calls.onFail());
  manager().APIRequest("GS", "broken", RequestMethod::Get, {}, calls.onSuccess(), calls.onFail());
  poll();
  ASSERT_EQ(calls.successes.size(), 2u);
  auto replies = calls.successes;  // side-by-side requests complete in either order
  std::sort(replies.begin(), replies.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  EXPECT_EQ(replies[0], std::make_pair(std::string(R"({"error":"ERR_AUTH"})"), int64_t{401}));
  EXPECT_EQ(replies[1].second, 502);
  EXPECT_TRUE(calls.failures.empty());
  EXPECT_EQ(responses, 2);
  EXPECT_FALSE(mesgBar->isShown());
}

TEST_F(WebServiceManagerTest, UnknownBaseFailsAsATransportError) {
  CallRecord calls;
  manager().APIRequest("Elsewhere", "profile/getPlayerData", RequestMethod::Get, {}, calls.onSuccess(), calls.onFail());
  poll();
  // An unknown base name ends like a failed transfer, although nothing was sent.
  EXPECT_EQ(calls.failures, std::vector<std::string>{"notDone"});
  EXPECT_TRUE(calls.successes.empty());
  EXPECT_TRUE(mesgBar->isShown());
  EXPECT_EQ(mesgBar->kind(), MesgBar::Kind::Error);
  // The network is up, so the player must not be told to look for a connection.
  EXPECT_NE(mesgBar->text(), "Internet connection is required");
  // Log texts are matched letter for letter, so the spelling here has to stay the same as in the
  // logged message.
  EXPECT_TRUE(logged("RaiseOnWebServiceError >- from the response of fucntion named as profile/getPlayerData() and error is "));
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(WebServiceManagerTest, AFailedTransferIsToldInThePlayersWordsAndItsOwnTextGoesToTheLog) {
  server.stop();
  for (const bool networkUp : {false, true}) {
    SCOPED_TRACE(networkUp ? "service stopped, network up" : "no network");
    // With the network down the error is NotReachable before any connection is tried; with it up
    // the transfer tries the stopped server and brings its own error text.
    network.up = networkUp;
    mesgBar->hide();
    // Without clearing, a line from the first round could satisfy or spoil the log checks of the
    // second.
    lines.clear();
    CallRecord calls;
    manager().APIRequest("GS", "profile/getPlayerData", RequestMethod::Get, {}, calls.onSuccess(), calls.onFail());
    poll();
    EXPECT_EQ(calls.failures, std::vector<std::string>{"notDone"});
    EXPECT_EQ(mesgBar->kind(), MesgBar::Kind::Error);
    EXPECT_FALSE(waitingLoader->isShown());
    // Comparing with !networkUp checks both directions: the line must be there without a network
    // and absent with one.
    EXPECT_EQ(logged("fucntion named as profile/getPlayerData() and error is NotReachable"), !networkUp);
    if (networkUp) {
      EXPECT_EQ(mesgBar->text(), "Can't reach the game service. Your progress is kept on this device.");
      EXPECT_TRUE(logged("fucntion named as profile/getPlayerData() and error is Failed to connect to 127.0.0.1"))
          << "the transfer's own text is logged";
    } else {
      EXPECT_EQ(mesgBar->text(), "Internet connection is required");
    }
  }
}

// Four requests in a fixed order: the profile with game-token-1, the session's check, the game
// sign-in with the access token, and the profile again with game-token-2. Each waits for the one
// before, so they can be read by index.
TEST_F(WebServiceManagerTest, InvalidTokenWaitsForTheSessionsNewGameTokenAndRepeatsOnce) {
  signIn();
  // The expired token is signalled by the body and not by the status, which is 200.
  server.script("/api/v1/profile/getPlayerData", {Reply{200, "Invalid Token"}, Reply{200, R"({"lives":3})"}});
  server.script("/api/v2/auth/check", 200, "{}");
  server.script("/api/v1/auth/login", 200, R"({"auth_token":"game-token-2"})");
  CallRecord calls;
  manager().APIRequest("GS", "profile/getPlayerData", RequestMethod::Get, {}, calls.onSuccess(), calls.onFail(),
                       RequestOptions::carrying(Auth::Game));
  poll();
  ASSERT_EQ(calls.successes.size(), 1u) << "the caller hears only the repeated request";
  EXPECT_EQ(calls.successes[0].first, R"({"lives":3})");
  EXPECT_TRUE(calls.failures.empty());
  const auto seen = server.requests();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].header("x-access-token"), "game-token-1");
  EXPECT_EQ(seen[1].path, "/api/v2/auth/check");
  EXPECT_EQ(seen[2].path, "/api/v1/auth/login");
  EXPECT_EQ(seen[2].param("client_id"), "game");
  EXPECT_EQ(seen[2].param("client_secret"), "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(seen[2].param("email"), "ann@example.com");
  EXPECT_EQ(seen[2].header("Authorization"), "Bearer access-1");
  EXPECT_EQ(seen[2].header("x-access-token"), "");
  EXPECT_EQ(seen[3].path, "/api/v1/profile/getPlayerData");
  EXPECT_EQ(seen[3].header("x-access-token"), "game-token-2");
  EXPECT_EQ(storedProfile().AuthToken, "game-token-2");
  EXPECT_TRUE(logged("Token Expired lets call for new token"));
}

TEST_F(WebServiceManagerTest, InvalidTokenCycleEndsAfterOneRenewal) {
  signIn();
  // This single reply answers every profile request, so a new token never helps and only the
  // manager's own limit ends the cycle.
  server.script("/api/v1/profile/getPlayerData", 200, "Invalid Token");
  server.script("/api/v2/auth/check", 200, "{}");
  struct Case {
    const char* name;
    Reply login;
    // 2 when the game sign-in gives a usable token and the request is repeated, 1 when there is no
    // token to repeat it with.
    std::size_t expectedProfileRequests;
    const char* shown;
  };
  const Case cases[] = {
      {"repeat refused again", {200, R"({"auth_token":"game-token-2"})"}, 2,
       "The game service turned the request down. Your progress is kept on this device."},
      {"game sign-in refused otherwise", {401, R"({"error":"ERR_CLIENT"})"}, 1,
       "The game service turned the request down. Your progress is kept on this device."},
      {"game sign-in answered Invalid Token", {200, "Invalid Token"}, 1,
       "The game service sent an unreadable answer. Your progress is kept on this device."},
      {"game token with a line break", {200, R"({"auth_token":"game-token-3\r\nX-Injected: 1"})"}, 1,
       "The game service sent an unreadable answer. Your progress is kept on this device."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.script("/api/v1/auth/login", {c.login});
    // The server's record covers all cases, so the requests of this one start at this index.
    const std::size_t before = server.requests().size();
    mesgBar->hide();
    CallRecord calls;
    manager().APIRequest("GS", "profile/getPlayerData", RequestMethod::Get, {}, calls.onSuccess(), calls.onFail(),
                         RequestOptions::carrying(Auth::Game));
    poll();
    // One failure and no success: the caller never gets the "Invalid Token" body as if it were an
    // answer.
    EXPECT_EQ(calls.failures, std::vector<std::string>{"notDone"});
    EXPECT_TRUE(calls.successes.empty());
    const auto all = server.requests();
    const auto seen = std::vector(all.begin() + static_cast<long>(before), all.end());
    std::size_t profileRequests = 0, logins = 0;
    for (const auto& r : seen) {
      // Each comparison adds 0 or 1. In the first case the sequence is profile, check, sign-in,
      // profile, which gives 2 and 1.
      profileRequests += r.path == "/api/v1/profile/getPlayerData";
      logins += r.path == "/api/v1/auth/login";
    }
    EXPECT_EQ(profileRequests, c.expectedProfileRequests);
    EXPECT_EQ(logins, 1u);
    EXPECT_TRUE(mesgBar->isShown());
    EXPECT_EQ(mesgBar->text(), c.shown);
    EXPECT_FALSE(waitingLoader->isShown());
    EXPECT_EQ(storedProfile().email, "ann@example.com") << "none of these signs the player out";
  }
}

// An unusable token does not stop its request: both are sent and succeed, only without the header.
// The line break would otherwise let the token's text add a header of its own.
TEST_F(WebServiceManagerTest, TokensThatAreNotPrintableTextNeverGoIntoAHeader) {
  signIn();
  // Written straight into the loaded profile, past the checks that a sign-in or a token renewal
  // makes on a reply.
  GameDataManager::playerAttributes->AuthToken = "game-token-1\r\nX-Injected: 1";
  // The space alone makes this token unfit for the Authorization header.
  GameDataManager::playerAttributes->authData->access_token = "bearer 1";
  server.script("/api/v1/profile/getPlayerData", 200, "{}");
  server.script("/api/v2/auth/check", 200, "{}");
  CallRecord calls;
  manager().APIRequest("GS", "profile/getPlayerData", RequestMethod::Get, {}, calls.onSuccess(), calls.onFail(),
                       RequestOptions::carrying(Auth::Game));
  manager().APIRequest("Auth", "check", RequestMethod::Post, {}, calls.onSuccess(), calls.onFail(),
                       RequestOptions::carrying(Auth::Access));
  poll();
  ASSERT_EQ(calls.successes.size(), 2u);
  for (const auto& seen : server.requests()) {
    EXPECT_EQ(seen.header("X-Injected"), "") << seen.path;
    EXPECT_EQ(seen.header("x-access-token"), "") << seen.path;
    EXPECT_EQ(seen.header("Authorization"), "") << seen.path;
  }
  EXPECT_TRUE(logged("[E] token for x-access-token is not printable text and is not sent"));
  EXPECT_TRUE(logged("[E] token for Authorization is not printable text and is not sent"));
}

TEST_F(WebServiceManagerTest, WrongPinRefusesEveryRequestOfBothServices) {
  petrun::test::TestCertificate otherCert;
  petrun::game::Settings other = settings();
  // The server keeps presenting its own key while the manager now expects the key of another
  // certificate.
  other.pinnedPublicKey = otherCert.publicKeyHex();
  rebind(other);
  server.script("/api/v1/profile/getPlayerData", 200, "{}");
  server.script("/api/v2/auth/check", 200, "{}");
  CallRecord calls;
  // The second round shows that a refusal is not forgotten once a first attempt has failed. Two
  // rounds of two requests give the four failures below.
  for (int i = 0; i < 2; ++i) {
    manager().APIRequest("GS", "profile/getPlayerData", RequestMethod::Get, {}, calls.onSuccess(), calls.onFail());
    manager().APIRequest("Auth", "check", RequestMethod::Post, {}, calls.onSuccess(), calls.onFail());
    poll();
  }
  EXPECT_EQ(calls.failures.size(), 4u);
  EXPECT_TRUE(calls.successes.empty());
  // The connection is refused before any request is written, so no token or body reaches a server
  // with the wrong key.
  EXPECT_TRUE(server.requests().empty());
  EXPECT_EQ(mesgBar->text(), "No secure connection to the game service. Your progress is kept on this device.");
  EXPECT_TRUE(logged("SSL certificate problem: application verification failure"));
  EXPECT_TRUE(logged("PK 1: the service's key is not the pinned one (SHA-256 "));
  EXPECT_TRUE(logged("PK 2: the service's key is not the pinned one (SHA-256 "));
  EXPECT_FALSE(logged(serverCert->publicKeyHex())) << "the presented key is named by its fingerprint only";
}

// The same self-signed certificate is tried both ways. With the pin on, the matching key is
// enough; with it off, ordinary validation has no authority to trace the certificate to and the
// transfer fails.
TEST_F(WebServiceManagerTest, RightPinIsAcceptedAndPinningOffUsesOrdinaryValidation) {
  server.script("/api/v2/general/version", 200, "{}");
  CallRecord pinned;
  manager().APIRequest("WithoutAuth", "general/version", RequestMethod::Get, {}, pinned.onSuccess(), pinned.onFail());
  poll();
  EXPECT_EQ(pinned.successes.size(), 1u);

  // Drops the lines of the pinned request, so the log checks below see the second one alone.
  lines.clear();
  // Switched on a manager that has already made a request, so the flag must still take effect for
  // the next one.
  manager().SSLPinning = false;
  CallRecord ordinary;
  manager().APIRequest("WithoutAuth", "general/version", RequestMethod::Get, {}, ordinary.onSuccess(), ordinary.onFail());
  poll();
  EXPECT_EQ(ordinary.failures, std::vector<std::string>{"notDone"}) << "a self-signed certificate fails CA validation";
  EXPECT_FALSE(logged("PK 2"));
  EXPECT_TRUE(logged("self-signed"));
}

// With debug on, a secret is logged as its first four characters and three dots: access-1 becomes
// "acce..." and the client secret "0123...". The same holds for a token inside a reply's body, not
// only for headers and parameters.
TEST_F(WebServiceManagerTest, DebugLogsMaskTokensAndSecrets) {
  signIn();
  manager().debug = true;
  server.script("/api/v1/auth/login", 200, R"({"auth_token":"game-token-2"})");
  server.script("/api/v1/profile/getPlayerData", 200, "{}");
  CallRecord calls;
  manager().APIRequest("GS", "auth/login", RequestMethod::Post,
                       {{"client_id", std::string("game")}, {"client_secret", GameDataManager::settings().clientSecret}},
                       calls.onSuccess(), calls.onFail(), RequestOptions::carrying(Auth::Access));
  manager().APIRequest("GS", "profile/getPlayerData", RequestMethod::Get, {}, calls.onSuccess(), calls.onFail(),
                       RequestOptions::carrying(Auth::Game));
  poll();
  EXPECT_EQ(calls.successes.size(), 2u);
  EXPECT_TRUE(logged("API Request POST >- " + server.url("/api/v1/") + "auth/login"));
  EXPECT_TRUE(logged("WaitForRequest() is auth/login"));
  EXPECT_TRUE(logged("client_id = game"));
  EXPECT_TRUE(logged("client_secret = 0123..."));
  EXPECT_TRUE(logged("accessToken is = game..."));
  EXPECT_TRUE(logged("bearerToken is = acce..."));
  EXPECT_TRUE(logged(R"({"auth_token":"game..."})"));
  // The positive checks above can't rule out a second, unmasked copy, so every line is searched.
  // "game-token" covers the old and the new token, and the sixteen characters are the start of the
  // client secret.
  for (const auto& line : lines) {
    EXPECT_EQ(line.find("game-token"), std::string::npos) << line;
    EXPECT_EQ(line.find("access-1"), std::string::npos) << line;
    EXPECT_EQ(line.find("0123456789abcdef"), std::string::npos) << line;
  }
}

/// A JSON text whose arrays nest `depth` levels deep inside an object: 585 KB at 100,000 levels.
std::string nestedReply(int depth) { return "{\"a\":" + std::string(depth, '[') + std::string(depth, ']') + "}"; }

// Code that calls itself once for each level would need 100,000 nested calls for this reply and
// could exhaust the stack. The body has to reach the caller unchanged with debug off and on.
TEST_F(WebServiceManagerTest, AReplyNestedDeeperThanAnyRealOneReachesTheCallerAndIsPrintedOnlyWithDebug) {
  const std::string deep = nestedReply(100'000);
  server.script("/api/v2/general/version", 200, deep);
  for (const bool debug : {false, true}) {
    SCOPED_TRACE(debug ? "debug on" : "debug off");
    manager().debug = debug;
    lines.clear();
    CallRecord calls;
    manager().APIRequest("WithoutAuth", "general/version", RequestMethod::Get, {}, calls.onSuccess(), calls.onFail());
    poll();
    ASSERT_EQ(calls.successes.size(), 1u);
    EXPECT_EQ(calls.successes[0].first, deep);
    if (debug) continue;  // with the switch on the body itself is logged, as it came
    // Four brackets in a row are enough to recognise the body, and the failure text is cut to 200
    // characters to stay readable.
    for (const auto& line : lines) EXPECT_EQ(line.find("[[[["), std::string::npos) << line.substr(0, 200);
  }
}

TEST_F(WebServiceManagerTest, ThePinnedKeyIsNamedOnceByItsFingerprintAndNoBodyIsLoggedWithoutDebug) {
  signIn();
  server.script("/api/v1/profile/getPlayerData", 200, R"({"id":"7","email":"ann@example.com","name":"Secretive","lives":2})");
  manager();
  for (int i = 0; i < 2; ++i) petrun::game::ProfileSync::FetchPlayerData();
  poll();
  // Proves that the body arrived and was read. Without this, finding no "Secretive" in the log
  // would prove nothing.
  ASSERT_EQ(GameDataManager::GetPlayerData().name, "Secretive");
  const std::string key = serverCert->publicKeyHex();
  int named = 0;
  for (const auto& line : lines) {
    // Takes 64 characters from inside the key's hex text, so a partly logged key that includes
    // this stretch is found as well.
    EXPECT_EQ(line.find(key.substr(40, 64)), std::string::npos) << "the key's text: " << line.substr(0, 120);
    EXPECT_EQ(line.find("Secretive"), std::string::npos) << "a reply's body: " << line;
    const auto at = line.find("Service key pinned, SHA-256 ");
    // Has to come before the arithmetic below, which needs a real position.
    if (at == std::string::npos) continue;
    ++named;
    // The searched text is 28 characters long, so the fingerprint starts at at + 28. npos here
    // means that only lowercase hex digits follow.
    EXPECT_EQ(line.substr(at + 28).find_first_not_of("0123456789abcdef"), std::string::npos) << line;
    // A SHA-256 value has 32 bytes, written as 64 hex digits, so nothing else may follow it on the
    // line.
    EXPECT_EQ(line.size() - at - 28, 64u) << line;
  }
  // Two fetches were made, but the key is named only once.
  EXPECT_EQ(named, 1);
}

// The next scene brings a manager of its own, yet instance() must go on returning the first. The
// reference taken here is used again after the load, so the first object also has to survive the
// change of scene.
TEST_F(WebServiceManagerTest, FirstManagerStaysTheInstanceAcrossScenes) {
  auto& first = manager();
  engine.scenes().registerScene("Next", [this](petrun::engine::Scene& scene) {
    scene.createObject("WebServiceManager").addComponent<petrun::game::WebServiceManager>(webDef());
  });
  engine.scenes().loadScene("Next");
  engine.runFrames(3);
  EXPECT_EQ(petrun::game::WebServiceManager::instance(), &first);
  server.script("/api/v2/general/version", 200, "{}");
  CallRecord calls;
  // An unchanged pointer is not enough: a full request shows that the first manager still works
  // after the load.
  first.APIRequest("WithoutAuth", "general/version", RequestMethod::Get, {}, calls.onSuccess(), calls.onFail());
  poll();
  EXPECT_EQ(calls.successes.size(), 1u);
}

}  // namespace
