/*
 * Drives the curl client against an HTTPS server on the loopback interface and compares what the
 * caller gets with what the server saw. A test scripts a path, sends a request through `exchange`
 * or `send`, and polls until the completion has run. Certificates are made once for the suite,
 * while the server, client and check counter are new for each test. Trust comes either from a CA
 * file given to the client or from a certificate check attached to the request.
 */
#include "platform/http/CurlHttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

#include "platform/http/OpenSslCertificateReader.h"
#include "support/LoopbackHttpsServer.h"
#include "support/TempDir.h"
#include "support/TestCertificate.h"

namespace {

using petrun::engine::HttpMethod;
using petrun::engine::HttpReply;
using petrun::engine::HttpRequest;
using petrun::engine::TransportFailure;
using petrun::platform::CurlHttpClient;
using petrun::platform::CurlHttpClientDef;
using petrun::test::LoopbackHttpsServer;
using petrun::test::TestCertificate;

/// Polls like a frame loop until nothing is in flight (10 s at most).
void pollUntilIdle(CurlHttpClient& client) {
  // Uses the steady clock, so a change of the system time can neither cut the wait short nor
  // stretch it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (client.inFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
    client.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(client.inFlight(), 0u) << "requests still in flight after 10 s";
}

class CurlHttpClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Shared by the suite's tests. gtest runs this before it builds the first fixture, whose
    // `server` member dereferences `serverCert`.
    serverCert = new TestCertificate();
    otherCert = new TestCertificate();
  }
  static void TearDownTestSuite() {
    delete serverCert;
    delete otherCert;
  }

  /// Sends one request and returns its reply, driving the client until it completes.
  HttpReply exchange(HttpRequest request, CurlHttpClient& through) {
    // Stays empty until the completion runs. The ASSERT in pollUntilIdle leaves only that helper,
    // so after a timed-out wait control comes back here and the substitute reply with status -1
    // makes the caller's checks fail.
    std::optional<HttpReply> reply;
    through.send(std::move(request), [&](const HttpReply& r) { reply = r; });
    pollUntilIdle(through);
    return reply.value_or(HttpReply{-1, "no completion", TransportFailure::Other, "no completion"});
  }
  HttpReply exchange(HttpRequest request) { return exchange(std::move(request), client); }

  /// A certificate check that accepts exactly the given pin and counts its calls.
  petrun::engine::CertificateCheck pinnedTo(std::string pin) {
    // The lambda owns its copy of the pin but reaches `checks` and `reader` through the fixture,
    // so it must not be called after the fixture is gone. It counts before comparing, so refusals
    // count too. A certificate without a readable key gives an empty optional, which equals no
    // pin.
    return [this, pin = std::move(pin)](std::span<const std::uint8_t> der) {
      ++checks;
      return reader.publicKeyHex(der) == pin;
    };
  }

  HttpRequest get(const std::string& path) const { return {HttpMethod::Get, server.url(path), {}, "", {}}; }

  static inline TestCertificate* serverCert = nullptr;
  static inline TestCertificate* otherCert = nullptr;
  static CurlHttpClientDef trusting(const std::filesystem::path& caFile) {
    CurlHttpClientDef def;
    def.caFile = caFile;
    return def;
  }
  static std::filesystem::path writeFile(const std::filesystem::path& path, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the text is on file before
    // the path is handed to a client.
    std::ofstream(path) << text;
    return path;
  }

  petrun::test::TempDir dir;
  // Declared before `client`, so the client is destroyed first, while the server still exists.
  LoopbackHttpsServer server{*serverCert};
  /// Trusts the server's certificate as a CA, so requests without a check pass ordinary validation.
  CurlHttpClient client{trusting(writeFile(dir / "ca.pem", serverCert->pem()))};
  petrun::platform::OpenSslCertificateReader reader;
  // Number of calls made to checks from `pinnedTo`, whether they accepted or refused.
  int checks = 0;
};

// Sends one request per method to the same path, then reads the server's record of them. The cases
// share an index with that record, so the order of sending matters.
TEST_F(CurlHttpClientTest, MethodsCarryTheirQueryFormBodyAndHeaders) {
  server.script("/echo", 201, "created");
  struct Case {
    HttpMethod method;
    std::string pathAndQuery;
    std::string body;
    std::string expectedMethod;
    std::string expectedTarget;
  };
  const Case cases[] = {
      {HttpMethod::Get, "/echo?a=1&b=x%20y", "", "GET", "/echo?a=1&b=x%20y"},
      {HttpMethod::Post, "/echo", "a=1&b=x%20y", "POST", "/echo"},
      {HttpMethod::Delete, "/echo", "", "DELETE", "/echo"},
  };
  for (const Case& c : cases) {
    HttpRequest request{c.method, server.url(c.pathAndQuery),
                        {{"Content-Type", "application/x-www-form-urlencoded"}, {"x-access-token", "tok"}}, c.body, {}};
    const HttpReply reply = exchange(request, client);
    EXPECT_EQ(reply.failure, TransportFailure::None) << reply.errorText;
    EXPECT_EQ(reply.status, 201);
    EXPECT_EQ(reply.body, "created");
  }
  const auto seen = server.requestsTo("/echo");
  // Stops here on a wrong count, because the loop below indexes three entries.
  ASSERT_EQ(seen.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(seen[i].method, cases[i].expectedMethod);
    EXPECT_EQ(seen[i].target, cases[i].expectedTarget);
    EXPECT_EQ(seen[i].header("x-access-token"), "tok");
    EXPECT_EQ(seen[i].header("Content-Type"), "application/x-www-form-urlencoded");
  }
  // The server's `param` finds a field in the query of the GET and in the body of the POST, and
  // decodes it: "x%20y" is read as "x y". The target compared above keeps its escapes.
  EXPECT_EQ(seen[0].param("b"), "x y");
  EXPECT_EQ(seen[1].param("a"), "1");
  EXPECT_EQ(seen[1].param("b"), "x y");
  EXPECT_EQ(seen[2].body, "");
}

// A 500 is a finished exchange: the status and body come through untouched, and `failure` is kept
// for requests that got no usable reply.
TEST_F(CurlHttpClientTest, ErrorStatusesAreRepliesNotFailures) {
  server.script("/fail", 500, R"({"error":"ERR_OLDVERSION"})");
  const HttpReply reply = exchange(get("/fail"));
  EXPECT_EQ(reply.failure, TransportFailure::None);
  EXPECT_EQ(reply.status, 500);
  EXPECT_EQ(reply.body, R"({"error":"ERR_OLDVERSION"})");
  EXPECT_TRUE(reply.errorText.empty());
}

// Fixes when completions run: not inside `send`, even for an address refused at once, but from a
// later poll. The first completion sends again from within that poll, and pollUntilIdle goes on
// because the new request is in flight before the loop tests the count again.
TEST_F(CurlHttpClientTest, CompletionsRunOnlyFromALaterPollAndMaySendAgain) {
  server.script("/a", 200, "first");
  server.script("/b", 200, "second");
  std::vector<std::string> bodies;
  client.send(get("/a"), [&](const HttpReply& first) {
    bodies.push_back(first.body);
    client.send(get("/b"), [&](const HttpReply& second) { bodies.push_back(second.body); });
  });
  EXPECT_TRUE(bodies.empty());
  // Has no scheme or host, so it fails without any network traffic.
  client.send({HttpMethod::Get, "auth/login", {}, "", {}}, [&](const HttpReply& r) { bodies.push_back(r.errorText); });
  EXPECT_TRUE(bodies.empty()) << "a refused address must still complete from poll";
  pollUntilIdle(client);
  ASSERT_EQ(bodies.size(), 3u);
  // The refused address comes first although it was sent second, because "/a" still needs a
  // connection and a reply. "/b" is last, as it is sent only when "/a" completes.
  EXPECT_EQ(bodies[0], "URL using bad/illegal format or missing URL");
  EXPECT_EQ(bodies[1], "first");
  EXPECT_EQ(bodies[2], "second");
}

// The failure has its own kind, so a caller can tell a malformed address from an unreachable
// server.
TEST_F(CurlHttpClientTest, AddressWithoutSchemeFailsAsInvalidUrl) {
  const HttpReply reply = exchange({HttpMethod::Post, "profile/getPlayerData", {}, "a=1", {}});
  EXPECT_EQ(reply.failure, TransportFailure::InvalidUrl);
  EXPECT_FALSE(reply.errorText.empty());
}

TEST_F(CurlHttpClientTest, PinnedKeyIsCheckedOnEveryRequestAndAWrongOneIsNeverSentTo) {
  server.script("/pinned", 200, "ok");
  const std::string rightPin = serverCert->publicKeyHex();
  const std::string wrongPin = otherCert->publicKeyHex();
  // Right, wrong, right, right: a resumed session or reused connection would skip the check.
  const std::pair<std::string, bool> sequence[] = {{rightPin, true}, {wrongPin, false}, {rightPin, true}, {rightPin, true}, {wrongPin, false}};
  // Counts the cases that should pass: three of the five in `sequence`.
  int accepted = 0;
  for (const auto& [pin, shouldPass] : sequence) {
    HttpRequest request = get("/pinned");
    request.certificateCheck = pinnedTo(pin);
    const HttpReply reply = exchange(request);
    if (shouldPass) {
      ++accepted;
      EXPECT_EQ(reply.failure, TransportFailure::None) << reply.errorText;
      EXPECT_EQ(reply.body, "ok");
    } else {
      EXPECT_EQ(reply.failure, TransportFailure::Tls);
      EXPECT_EQ(reply.errorText, "SSL certificate problem: application verification failure");
      // The handshake was broken off before any HTTP reply, so there is no status to give.
      EXPECT_EQ(reply.status, 0);
    }
  }
  EXPECT_EQ(checks, 5) << "every request must run the check in a full handshake";
  // The check ran five times but only three requests arrived, so a refused certificate stops the
  // request before it is sent.
  EXPECT_EQ(server.requestsTo("/pinned").size(), static_cast<std::size_t>(accepted));
}

// The client offers X25519 then P-256 whatever the system's OpenSSL configuration says: a server
// that takes only one of them is reached, one that takes only P-384 is not.
TEST_F(CurlHttpClientTest, KeyExchangeGroupsAreTheClientsOwn) {
  server.script("/groups", 200, "ok");
  const std::pair<const char*, bool> cases[] = {{"X25519", true}, {"P-256", true}, {"P-384", false}};
  for (const auto& [groups, reached] : cases) {
    server.setKeyExchangeGroups(groups);
    HttpRequest request = get("/groups");
    // The right pin is used in all three cases, so the certificate cannot be what makes the P-384
    // case fail.
    request.certificateCheck = pinnedTo(serverCert->publicKeyHex());
    const HttpReply reply = exchange(request);
    EXPECT_EQ(reply.failure, reached ? TransportFailure::None : TransportFailure::Tls) << groups << ": " << reply.errorText;
  }
}

// Sends the same request through three clients that differ only in the CA they trust. Only the one
// given the server's own certificate gets through.
TEST_F(CurlHttpClientTest, WithoutACheckOrdinaryCaValidationApplies) {
  server.script("/plain", 200, "ok");
  // Built without a CA file, so the server's self-signed certificate has nothing to vouch for it.
  CurlHttpClient systemStore;
  const HttpReply refused = exchange(get("/plain"), systemStore);
  EXPECT_EQ(refused.failure, TransportFailure::Tls);
  EXPECT_NE(refused.errorText.find("self-signed"), std::string::npos) << refused.errorText;

  const HttpReply accepted = exchange(get("/plain"), client);
  EXPECT_EQ(accepted.failure, TransportFailure::None) << accepted.errorText;
  EXPECT_EQ(accepted.body, "ok");

  CurlHttpClient trustingAnother(trusting(writeFile(dir / "other.pem", otherCert->pem())));
  EXPECT_EQ(exchange(get("/plain"), trustingAnother).failure, TransportFailure::Tls);
  // One request from three attempts: the two refused clients gave up during the handshake.
  EXPECT_EQ(server.requestsTo("/plain").size(), 1u);
}

TEST_F(CurlHttpClientTest, ASlowServerEndsInATimeout) {
  server.script("/slow", {LoopbackHttpsServer::Reply{200, "late", std::chrono::milliseconds(700)}});
  CurlHttpClientDef def;
  // Well below the server's delay of 700 ms, so the timeout strikes first, with room for a slow
  // machine.
  def.requestTimeout = std::chrono::milliseconds(200);
  CurlHttpClient impatient(def);
  HttpRequest request = get("/slow");
  request.certificateCheck = pinnedTo(serverCert->publicKeyHex());
  const HttpReply reply = exchange(request, impatient);
  EXPECT_EQ(reply.failure, TransportFailure::Timeout);
  EXPECT_FALSE(reply.errorText.empty());
}

// Tests both sides of the limit: 64 * 1024 = 65536 bytes arrive whole and 65537 fail. The failed
// reply has an empty body, so a caller never sees the part that did arrive.
TEST_F(CurlHttpClientTest, AReplyBeyondTheBodyLimitFailsAndOneAtTheLimitArrivesWhole) {
  CurlHttpClientDef def;
  def.maxReplyBytes = 64 * 1024;
  CurlHttpClient bounded(def);
  server.script("/at-limit", 200, std::string(def.maxReplyBytes, 'a'));
  server.script("/beyond", 200, std::string(def.maxReplyBytes + 1, 'b'));
  HttpRequest request = get("/at-limit");
  request.certificateCheck = pinnedTo(serverCert->publicKeyHex());
  const HttpReply whole = exchange(request, bounded);
  EXPECT_EQ(whole.failure, TransportFailure::None);
  EXPECT_EQ(whole.body.size(), def.maxReplyBytes);
  request.url = server.url("/beyond");
  const HttpReply cut = exchange(request, bounded);
  EXPECT_NE(cut.failure, TransportFailure::None);
  EXPECT_TRUE(cut.body.empty());
  EXPECT_EQ(cut.errorText, "Reply from server larger than 65536 bytes");
  // A limit on the request takes the place of the client's: the same 65537 bytes that failed above
  // now fit exactly.
  request.maxReplyBytes = def.maxReplyBytes + 1;
  const HttpReply allowed = exchange(request, bounded);
  EXPECT_EQ(allowed.failure, TransportFailure::None) << "a request may take more than the client's limit";
  EXPECT_EQ(allowed.body.size(), def.maxReplyBytes + 1);
}

TEST_F(CurlHttpClientTest, AStoppedServerIsNotReachable) {
  server.script("/any", 200, "ok");
  // Stopped before the request is built, so the port is known but nothing listens on it.
  server.stop();
  HttpRequest request = get("/any");
  request.certificateCheck = pinnedTo(serverCert->publicKeyHex());
  const HttpReply reply = exchange(request);
  EXPECT_EQ(reply.failure, TransportFailure::NotReachable);
  EXPECT_FALSE(reply.errorText.empty());
  // The connection fails before TLS begins, so no certificate is offered for checking.
  EXPECT_EQ(checks, 0);
}

TEST(OpenSslCertificateReader, GivesTheUpperCaseHexOfTheRsaPublicKey) {
  const TestCertificate certificate;
  const petrun::platform::OpenSslCertificateReader reader;
  const auto der = certificate.der();
  const auto key = reader.publicKeyHex(der);
  ASSERT_TRUE(key.has_value());
  // Two digits per byte, so the encoded key is 270 bytes long.
  EXPECT_EQ(key->size(), 540u);
  EXPECT_EQ(*key, certificate.publicKeyHex());
  EXPECT_EQ(key->find_first_not_of("0123456789ABCDEF"), std::string::npos);
  // The first 40 bytes of the certificate: its DER header announces more data than follows, so
  // parsing fails and the result is empty.
  const std::vector<std::uint8_t> garbage(der.begin(), der.begin() + 40);
  EXPECT_FALSE(reader.publicKeyHex(garbage).has_value());
}

}  // namespace
