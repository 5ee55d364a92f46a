#include <gtest/gtest.h>

#include "api/ProxyHeader.h"
#include "support/ServiceFixture.h"
#include "support/TlsProbe.h"

namespace petrun::service::test {
namespace {

using namespace std::chrono_literals;
using Status = ProxyHeader::Status;

std::vector<uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

/// A version 2 header: signature, version/command, family/protocol, length, then `rest`.
std::vector<uint8_t> v2(uint8_t command, uint8_t family, std::vector<uint8_t> rest) {
  // The length goes high byte first: a rest of 12 bytes is written 0x00 0x0C, one of 2000 bytes
  // 0x07 0xD0. These fixed fields take 16 bytes, so a whole header is 16 plus the size of rest.
  std::vector<uint8_t> out{0x0D, 0x0A, 0x0D, 0x0A, 0x00, 0x0D, 0x0A, 0x51, 0x55, 0x49, 0x54, 0x0A,
                           static_cast<uint8_t>(0x20 | command), family,
                           static_cast<uint8_t>(rest.size() >> 8), static_cast<uint8_t>(rest.size() & 0xFF)};
  out.reserve(out.size() + rest.size());
  for (const uint8_t byte : rest) out.push_back(byte);
  return out;
}

TEST(ProxyHeaderParser, ReadsBothVersionsAndRefusesWhatIsNotAHeader) {
  const std::vector<uint8_t> tcp4{203, 0, 113, 7, 10, 0, 0, 1, 0x13, 0x88, 0x01, 0xBB};
  // Two addresses of 16 bytes and two ports of 2 bytes make 36. The source comes first and is what
  // the parser reports, so the rest can stay zero.
  std::vector<uint8_t> tcp6(36, 0);
  tcp6[0] = 0x20;
  tcp6[1] = 0x01;
  tcp6[2] = 0x0d;
  tcp6[3] = 0xb8;
  tcp6[15] = 0x09;
  // length is how many bytes the header takes up, and source is empty when the header names no
  // client.
  struct Case {
    const char* what;
    std::vector<uint8_t> input;
    Status status;
    std::size_t length;
    std::optional<std::string> source;
  };
  const std::string v1 = "PROXY TCP4 198.51.100.7 10.0.0.1 5000 443\r\n";
  // NeedMore means that further bytes could still complete a header, while Invalid ends the wait:
  // a line cut short may go on, but one with 120 digits and no end is refused. Bytes after a
  // complete header do not count towards its length, since they belong to the TLS stream.
  const std::vector<Case> cases{
      {"v1 TCP4, TLS bytes after it", bytes(v1 + "\x16\x03\x01"), Status::Done, v1.size(), "198.51.100.7"},
      {"v1 TCP6", bytes("PROXY TCP6 2001:db8::9 2001:db8::1 5000 443\r\n"), Status::Done, 45, "2001:db8::9"},
      {"v1 UNKNOWN: the balancer itself", bytes("PROXY UNKNOWN\r\n"), Status::Done, 15, std::nullopt},
      {"v1 cut short", bytes("PROXY TCP4 198.51"), Status::NeedMore, 0, std::nullopt},
      {"only the first bytes", bytes("PRO"), Status::NeedMore, 0, std::nullopt},
      {"v1 bad address", bytes("PROXY TCP4 198.51.100.700 10.0.0.1 5000 443\r\n"), Status::Invalid, 0, std::nullopt},
      {"v1 family and address differ", bytes("PROXY TCP4 2001:db8::9 10.0.0.1 5000 443\r\n"), Status::Invalid, 0,
       std::nullopt},
      {"v1 bad port", bytes("PROXY TCP4 198.51.100.7 10.0.0.1 5000 99999\r\n"), Status::Invalid, 0, std::nullopt},
      {"v1 extra word", bytes("PROXY TCP4 198.51.100.7 10.0.0.1 5000 443 x\r\n"), Status::Invalid, 0, std::nullopt},
      {"v1 line without end", bytes("PROXY TCP4 " + std::string(120, '1')), Status::Invalid, 0, std::nullopt},
      {"a TLS client hello", {0x16, 0x03, 0x01, 0x02, 0x00}, Status::Invalid, 0, std::nullopt},
      {"an HTTP request", bytes("GET / HTTP/1.1\r\n"), Status::Invalid, 0, std::nullopt},
      {"v2 TCP4", v2(1, 0x11, tcp4), Status::Done, 28, "203.0.113.7"},
      {"v2 TCP6", v2(1, 0x21, tcp6), Status::Done, 52, "2001:db8::9"},
      {"v2 LOCAL: a health check", v2(0, 0x00, {}), Status::Done, 16, std::nullopt},
      {"v2 with extensions after the addresses", v2(1, 0x11, [&] {
         // Four more bytes follow the addresses and ports: 16 + 12 + 4 = 32, with the source
         // unchanged.
         auto rest = tcp4;
         rest.insert(rest.end(), {0x04, 0x00, 0x01, 0x00});
         return rest;
       }()), Status::Done, 32, "203.0.113.7"},
      {"v2 cut short", [&] { auto h = v2(1, 0x11, tcp4); h.resize(20); return h; }(), Status::NeedMore, 0, std::nullopt},
      {"v2 too short for its family", v2(1, 0x11, {1, 2, 3}), Status::Invalid, 0, std::nullopt},
      {"v2 unknown command", v2(2, 0x11, tcp4), Status::Invalid, 0, std::nullopt},
      {"v2 longer than accepted", v2(1, 0x11, std::vector<uint8_t>(2000, 0)), Status::Invalid, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    const ProxyHeader header = parseProxyHeader(c.input);
    EXPECT_EQ(header.status, c.status) << c.what;
    // The zero lengths and empty sources in the other rows are not compared.
    if (c.status != Status::Done) continue;
    EXPECT_EQ(header.length, c.length) << c.what;
    EXPECT_EQ(header.source, c.source) << c.what;
  }
}

/// A service behind a load balancer on 127.0.0.1 that speaks the PROXY protocol.
class ProxiedConnections : public ServiceFixture {
  void configure(ServiceConfig& c) override {
    // With limits of one, a second attempt is enough to show which address was counted.
    c.proxyProtocolFrom = {"127.0.0.1"};
    c.maxConnectionsPerAddress = 1;
    c.loginPerClient = {1, 60'000};
  }

 protected:
  /// A connection from the balancer for `client`, through its TLS handshake; null when refused.
  std::unique_ptr<TlsProbe> viaBalancer(const std::string& client, const std::string& from = "127.0.0.1") {
    auto probe = std::make_unique<TlsProbe>(port(), from, 2000ms);
    const std::string header = "PROXY TCP4 " + client + " 127.0.0.1 40000 443\r\n";
    // The header has to go out before the handshake, as the service reads it ahead of any TLS
    // bytes. A refusal shows up as a failed handshake.
    if (!probe->send(header) || !probe->startTls()) return nullptr;
    return probe;
  }
  static std::string askVersion(TlsProbe& probe) {
    probe.send("GET /api/v2/general/version HTTP/1.1\r\nHost: x\r\n\r\n");
    return probe.readSome();
  }
  /// The status of a code request on the connection (kept alive for the next one).
  static int codeRequestStatus(TlsProbe& probe) {
    const std::string body = "email=one%40example.com&platform=android&version=1.0.0";
    // Content-Length tells the service where the body ends, so a second request can follow on the
    // same connection.
    probe.send("POST /api/v2/auth/login HTTP/1.1\r\nHost: x\r\n"
               "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\n\r\n" + body);
    const std::string reply = probe.readSome();
    // In "HTTP/1.1 200" the status is characters 9 to 11, counted from 0; a reply too short to
    // hold it gives -1.
    return reply.size() > 12 ? std::stoi(reply.substr(9, 3)) : -1;
  }
};

TEST_P(ProxiedConnections, TheHeaderNamesTheClientThatTheLimitsSee) {
  // Held until the end of the case, so this connection still counts when the same client tries
  // again.
  const auto first = viaBalancer("198.51.100.7");
  ASSERT_TRUE(first);
  EXPECT_NE(askVersion(*first).find("HTTP/1.1 200"), std::string::npos);
  EXPECT_FALSE(viaBalancer("198.51.100.7")) << "a second connection of that client is over its limit of one";
  const auto other = viaBalancer("198.51.100.8");
  ASSERT_TRUE(other) << "the balancer's own address is not what is limited";
  EXPECT_NE(askVersion(*other).find("HTTP/1.1 200"), std::string::npos);

  const auto signingIn = viaBalancer("198.51.100.20");
  ASSERT_TRUE(signingIn);
  EXPECT_EQ(codeRequestStatus(*signingIn), 200);
  // Sent on the same connection, because this client may not open a second one.
  EXPECT_EQ(codeRequestStatus(*signingIn), 429) << "sign-in limits count the client";
  const auto another = viaBalancer("198.51.100.21");
  ASSERT_TRUE(another);
  // The same email address gets through from another client, so the 429 above was not a limit on
  // the email.
  EXPECT_EQ(codeRequestStatus(*another), 200);
}

TEST_P(ProxiedConnections, IsRequiredFromTheBalancerAndNeverBelievedFromOthers) {
  TlsProbe bare(port(), "127.0.0.1", 2000ms);
  // The TLS hello arrives where the header is due and does not parse as one.
  EXPECT_FALSE(bare.startTls()) << "a balancer's connection without its header is closed";
  // From a peer that is not in proxyProtocolFrom the header has no meaning, so the handshake that
  // follows it fails.
  EXPECT_FALSE(viaBalancer("198.51.100.9", "127.0.0.2")) << "a client cannot name another address";
  TlsProbe direct(port(), "127.0.0.2", 2000ms);
  ASSERT_TRUE(direct.startTls()) << "other peers are served as themselves";
  EXPECT_NE(askVersion(direct).find("HTTP/1.1 200"), std::string::npos);
}

// These cases run on the SQLite backend alone; backendName supplies the name of the instance.
INSTANTIATE_TEST_SUITE_P(Backends, ProxiedConnections, ::testing::Values(Backend::Sqlite), backendName);

}  // namespace
}  // namespace petrun::service::test
