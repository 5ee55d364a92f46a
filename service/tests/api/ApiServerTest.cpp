/*
 * Checks the service's transport layer over TLS connections: limits on heads and bodies,
 * deadlines, connection caps, session resumption, log lines, and how it copes with slow clients
 * and a frozen disk. Each fixture class overrides configure, with small limits where a test must
 * reach them quickly and long deadlines where slow clients must survive. Tests use TlsProbe when
 * the exact bytes or the moment of a close matter, and the fixture's HTTP calls otherwise. A test
 * that strains the service usually ends with an ordinary request that must still get a 200.
 */
#include <sys/stat.h>

#include <regex>
#include <thread>

#include "support/FreezingVfs.h"
#include "support/ServiceFixture.h"
#include "support/TlsProbe.h"

namespace petrun::service::test {
namespace {

using namespace std::chrono_literals;

// Extra headers are pasted between Host and Connection, so each must bring its own CRLF.
// Connection: close asks the server to close after its reply, which lets a caller read until the
// end of the stream.
std::string versionRequest(const std::string& extraHeaders = "") {
  return "GET /api/v2/general/version HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders + "Connection: close\r\n\r\n";
}

// "HTTP/1.1 " is 9 characters long, so the code sits at positions 9 to 11 and a reply needs at
// least 12 characters: "HTTP/1.1 431 ..." gives 431. An empty or cut-off reply gives 0, which
// equals no expected status, so the comparison fails instead of substr throwing.
int statusOf(const std::string& reply) {
  return reply.starts_with("HTTP/1.1 ") && reply.size() >= 12 ? std::stoi(reply.substr(9, 3)) : 0;
}

// The connection caps differ so that the cap test can hit each one by itself: 3 from an address, 5
// from a network, 8 in total, with the last 2 of the 8 kept for addresses that hold fewer than 2.
// Changing one number shifts the counts which that test walks through.
class Transport : public ServiceFixture {
  void configure(ServiceConfig& c) override {
    c.threads = 4;
    c.ioThreads = 2;
    // Both deadlines are far below the 2.5 s and 3 s bounds that the deadline tests assert, so a
    // slow machine still has room.
    c.requestDeadlineMs = 600;
    c.handshakeDeadlineMs = 600;
    c.maxConnectionsPerAddress = 3;
    c.maxConnectionsPerNetwork = 5;
    c.maxConnections = 8;
    c.reservedConnections = 2;
    c.fewConnectionsPerAddress = 2;
  }
};

TEST_P(Transport, RefusesHeadsBeyondTheHeaderLimitsWith431) {
  std::string many;
  for (int i = 0; i < 400; ++i) many += "X-Filler-" + std::to_string(i) + ": 1\r\n";
  std::string fewUnderTheCount;
  for (int i = 0; i < 50; ++i) fewUnderTheCount += "X-Filler-" + std::to_string(i) + ": 1\r\n";
  struct Case {
    const char* what;
    std::string headers;
    int status;
  };
  // versionRequest adds two headers of its own, so 50 fillers make 52 and pass. The 100 short ones
  // come to only 590 bytes (10 of 5 bytes and 90 of 6), so their refusal must come from the header
  // count, while the 1 MiB header is refused for its size alone.
  const Case cases[] = {
      {"a request of ordinary size", fewUnderTheCount, 200},
      {"400 headers", many, 431},
      {"100 short headers within the byte limit", [] {
         std::string h;
         for (int i = 0; i < 100; ++i) h += "a" + std::to_string(i) + ":\r\n";
         return h;
       }(), 431},
      {"one header of 1 MiB", "X-Huge: " + std::string(1 << 20, 'h') + "\r\n", 431},
  };
  for (const Case& c : cases) {
    TlsProbe probe(port());
    ASSERT_TRUE(probe.startTls()) << c.what;
    probe.send(versionRequest(c.headers));  // the server may close before a huge head is all sent
    const std::string reply = probe.readAll();
    EXPECT_EQ(statusOf(reply), c.status) << c.what << ": " << reply.substr(0, 80);
    // The status alone could come from elsewhere in the server, so a refusal must also carry the
    // service's own error code.
    if (c.status == 431) {
      EXPECT_NE(reply.find("ERR_HEADERS_TOO_LARGE"), std::string::npos) << c.what;
    }
  }
  EXPECT_EQ(get("/api/v2/general/version")->status, 200) << "the service carries on";
}

TEST_P(Transport, RefusesBodiesAboveTheStatedLimitOnly) {
  struct Case {
    std::size_t tokenLength;
    bool tooLarge;
  };
  // The form is "refresh_token=" (14 bytes) and the token.
  for (const Case c : {Case{12'000, false}, Case{16 * 1024 - 14, false}, Case{16 * 1024 - 13, true}}) {
    // With the 14 bytes of the field name, the three bodies are 12,014, 16,384 and 16,385 bytes
    // long: the last two sit on either side of a 16 KiB limit, which is itself still allowed.
    const auto reply = post("/api/v2/auth/refresh", {{"refresh_token", std::string(c.tokenLength, 'r')}});
    ASSERT_TRUE(reply) << c.tokenLength;
    EXPECT_EQ(reply->status, 400) << c.tokenLength;
    // All three cases answer 400, because a run of 'r' is refused as a token too. Only the error
    // code tells a body that was too long from one that was read and rejected.
    EXPECT_EQ(json(reply)["error"] == "ERR_BODY_TOO_LARGE", c.tooLarge) << c.tokenLength << " " << reply->body;
  }
}

// A chunked body whose chunk line or trailer never ends must be refused once the read buffer is
// full, not held in memory until the deadline.
TEST_P(Transport, RefusesEndlessChunkFramingAndCodingsItDoesNotSpeak) {
  const std::string head = "POST /api/v2/auth/refresh HTTP/1.1\r\nHost: x\r\n"
                           "Content-Type: application/x-www-form-urlencoded\r\n";
  // It holds no CRLF, so the chunk line or trailer it is appended to never ends.
  const std::string endless(64 * 1024, 'e');
  struct Case {
    const char* what;
    std::string request;
    int status;
    const char* code;
  };
  // Chunk sizes are hexadecimal: 12 means 18 bytes, the length of "refresh_token=abcd". The 401
  // for that case shows that the chunks were joined and the form parsed, since the service got as
  // far as looking up the token. The gzip case is well framed, so its 501 is about the coding and
  // not the chunks.
  const Case cases[] = {
      {"an endless chunk extension", head + "Transfer-Encoding: chunked\r\n\r\n5;x=" + endless, 400, "ERR_BODY_TOO_LARGE"},
      {"an endless trailer", head + "Transfer-Encoding: chunked\r\n\r\n0\r\nX-T: " + endless, 400, "ERR_BODY_TOO_LARGE"},
      {"a compressed body", head + "Transfer-Encoding: gzip, chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", 501,
       "ERR_NOT_IMPLEMENTED"},
      {"a chunked form", head + "Transfer-Encoding: chunked\r\n\r\n12\r\nrefresh_token=abcd\r\n0\r\n\r\n", 401, ""},
  };
  for (const Case& c : cases) {
    TlsProbe probe(port());
    ASSERT_TRUE(probe.startTls()) << c.what;
    probe.send(c.request);  // the server may refuse and close before all is sent
    const std::string reply = probe.readAll();
    EXPECT_EQ(statusOf(reply), c.status) << c.what << ": " << reply.substr(0, 80);
    EXPECT_NE(reply.find(c.code), std::string::npos) << c.what << ": " << reply;
  }
}

TEST_P(Transport, AnswersMalformedUnknownAndMisdirectedRequestsWithJsonErrors) {
  struct Case {
    std::string request;
    int status;
    const char* code;
  };
  // An unknown path gives 404, while a known path with the wrong method gives 405. The last case
  // shows that %2F is decoded before the route is chosen, so it reaches the same handler as a
  // plain slash.
  const Case cases[] = {
      {"NOT A REQUEST\r\n\r\n", 400, "ERR_BAD_REQUEST"},
      {"GET /api/v2/nothing HTTP/1.1\r\nHost: x\r\n\r\n", 404, "ERR_NOT_FOUND"},
      {"POST /api/v2/general/version HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", 405, "ERR_METHOD"},
      {"GET /api/v2/general%2Fversion HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 200, ""},
  };
  for (const Case& c : cases) {
    TlsProbe probe(port());
    ASSERT_TRUE(probe.startTls());
    ASSERT_TRUE(probe.send(c.request));
    const std::string reply = probe.readAll();
    EXPECT_EQ(statusOf(reply), c.status) << c.request;
    if (*c.code) {
      EXPECT_NE(reply.find(c.code), std::string::npos) << reply;
    }
  }
}

TEST_P(Transport, SendsContinueBeforeReadingABodyThatWaitsForIt) {
  TlsProbe probe(port());
  ASSERT_TRUE(probe.startTls());
  // The 17 bytes are announced in Content-Length but held back until the interim reply has come. A
  // server that waited for the body first would leave both sides waiting until the request
  // deadline.
  const std::string body = "refresh_token=abc";
  ASSERT_TRUE(probe.send("POST /api/v2/auth/refresh HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n"
                         "Content-Type: application/x-www-form-urlencoded\r\nConnection: close\r\n"
                         "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n"));
  // Comparing the whole text, not just its start, shows that no part of the final reply was sent
  // ahead of the body.
  EXPECT_EQ(probe.readSome(), "HTTP/1.1 100 Continue\r\n\r\n") << "before the body is sent";
  ASSERT_TRUE(probe.send(body));
  const std::string reply = probe.readAll();
  EXPECT_EQ(statusOf(reply), 401) << "then the real reply: " << reply;
}

TEST_P(Transport, OneDeadlineCoversTheWholeRequestHoweverTheBytesTrickle) {
  // The 100 ms is the probe's read timeout, and it also sets the pace: closedByServer waits that
  // long for a close after each byte.
  TlsProbe trickler(port(), "127.0.0.1", 100ms);
  ASSERT_TRUE(trickler.startTls());
  const std::string head = versionRequest();
  const auto start = std::chrono::steady_clock::now();
  bool closed = false;
  // The loop stops 4 bytes short, before the CRLFCRLF that ends the head, so the request never
  // becomes complete and can't be answered. The head is 76 bytes, so 72 bytes would take about 7
  // s, whereas the 0.6 s deadline should cut the client off after some six of them.
  for (std::size_t i = 0; i < head.size() - 4 && !closed; ++i) {
    // One byte per 100 ms never leaves the connection idle for long.
    closed = !trickler.send(head.substr(i, 1)) || trickler.closedByServer();
  }
  const auto held = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(closed) << "a trickling client kept its connection for " << head.size() / 10 << " s";
  EXPECT_LT(held, 3s) << "the request deadline is 0.6 s";
  EXPECT_EQ(get("/api/v2/general/version")->status, 200);
}

TEST_P(Transport, AClientThatNeverStartsTlsIsClosedAtTheHandshakeDeadline) {
  // The read timeout must be longer than the 2.5 s bound below. Otherwise the probe's own timeout,
  // rather than the server's close, could end the wait within the bound.
  TlsProbe silent(port(), "127.0.0.1", 3000ms);
  ASSERT_TRUE(silent.connected());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(silent.closedByServer()) << "still open after the 3 s read timeout";
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms) << "the handshake deadline is 0.6 s";
}

TEST_P(Transport, ClientsThatOfferATicketResumeTheirSession) {
  SSL_SESSION* session = nullptr;
  {
    TlsProbe first(port());
    ASSERT_TRUE(first.startTls());
    ASSERT_TRUE(first.send(versionRequest()));
    EXPECT_EQ(statusOf(first.readAll()), 200) << "the ticket comes with the reply's bytes";
    // The connection is shut down before its session is used again, because OpenSSL treats the
    // session of a connection freed without a shutdown as not resumable.
    first.closeTls();
    // Taken only after the reply has been read, since the ticket arrives with it. The reference
    // outlives the probe and is the test's to free.
    session = first.session();
    EXPECT_FALSE(first.resumed());
  }
  ASSERT_NE(session, nullptr);
  TlsProbe second(port());
  ASSERT_TRUE(second.startTls(session));
  // Drops the test's own reference, which is no longer needed once the second handshake is done.
  SSL_SESSION_free(session);
  EXPECT_TRUE(second.resumed()) << "no full handshake for a client with a ticket";
  ASSERT_TRUE(second.send(versionRequest()));
  EXPECT_EQ(statusOf(second.readAll()), 200);
}

TEST_P(Transport, BoundsOpenConnectionsPerAddressPerNetworkAndInTotalKeepingAReserve) {
  std::vector<std::unique_ptr<TlsProbe>> held;
  // The probe is kept in held whether or not its handshake succeeds. After each expected refusal
  // the test therefore pops the last one, so that held lists just the connections that count
  // against the caps.
  const auto open = [&](const std::string& from) {
    held.push_back(std::make_unique<TlsProbe>(port(), from, 1000ms));
    return held.back()->startTls();
  };
  // The count runs 3 from the first address, then 2 from a neighbour, which fills the network's 5.
  // Another network brings the sixth and, out of the reserve, the seventh. Its third attempt is
  // refused although the address cap is 3 and a slot is free, because it already holds 2. A new
  // address then takes the eighth.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(open("127.0.1.1")) << i;
  EXPECT_FALSE(open("127.0.1.1")) << "a fourth connection from one address is closed at once";
  held.pop_back();
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(open("127.0.1.2")) << i;
  EXPECT_FALSE(open("127.0.1.3")) << "a sixth from one /24 network";
  held.pop_back();
  ASSERT_TRUE(open("127.0.2.1")) << "the sixth of eight, the last before the reserve";
  ASSERT_TRUE(open("127.0.2.1")) << "an address holding one may take from the reserve";
  EXPECT_FALSE(open("127.0.2.1")) << "one holding two may not";
  held.pop_back();
  ASSERT_TRUE(open("127.0.3.1"));
  EXPECT_FALSE(open("127.0.4.1")) << "eight are open in total";
  held.pop_back();
  // Seven stay open. The address tried next holds none, so it may take the free slot even though
  // that slot belongs to the reserve.
  held.erase(held.begin());
  // The server frees a slot once it has seen the close, which takes its event loop a moment.
  std::unique_ptr<TlsProbe> freed;
  for (const auto deadline = std::chrono::steady_clock::now() + 2s; std::chrono::steady_clock::now() < deadline;) {
    freed = std::make_unique<TlsProbe>(port(), "127.0.5.1");
    if (freed->startTls()) break;
    // Clearing the failed probe leaves freed null when the time runs out, which is what the
    // assertion after the loop tests.
    freed.reset();
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_TRUE(freed) << "a closed connection makes room again";
  ASSERT_TRUE(freed->send(versionRequest()));
  EXPECT_EQ(statusOf(freed->readAll()), 200);
}

TEST_P(Transport, LogLinesStartWithTheUtcTimeAndCannotBeForged) {
  // The path decodes to a CR LF followed by text shaped like a stamped log entry. Written raw, it
  // would look like a separate line of the log.
  const auto reply = get("/api/v2/general/version%0d%0a2026-01-01T00:00:00.000Z%20[E]%20forged%0aline");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 404);
  requestCode("log@example.com");
  const std::vector<std::string> lines = loggedLines();
  ASSERT_GE(lines.size(), 2U);
  // The pattern must match the whole line, and "." does not match a line break, so a line with a
  // raw break in it fails here as well.
  const std::regex stamped(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z .*)");
  bool sawEscaped = false;
  for (const std::string& line : lines) {
    EXPECT_TRUE(std::regex_match(line, stamped)) << line;
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    sawEscaped = sawEscaped || line.find(R"(version\x0d\x0a2026)") != std::string::npos;
  }
  EXPECT_TRUE(sawEscaped) << "the forged path is logged, escaped, on one line";
}

// One client sending thousands of failing requests with long paths would fill the disk.
TEST_P(Transport, ClientErrorFloodsGiveShortLinesWithinABudgetAndACountOfTheRest) {
  constexpr int kFlood = 200;
  const std::string path = "/api/v2/" + std::string(7'000, 'n');
  // One kept-alive client sends the whole flood, so the small connection caps of this fixture
  // don't come into it.
  auto c = client();
  c->set_keep_alive(true);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kFlood; ++i) ASSERT_EQ(c->Get(path.c_str())->status, 404) << i;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(c->Get("/api/v2/general/version")->status, 200);
  int written = 0;
  uint64_t heldBack = 0;
  bool sawSuccess = false;
  const std::string counted = " more client-error lines from 127.0.0.1 not written";
  for (const std::string& line : loggedLines()) {
    // The requested path is over 7,000 characters long, so a line below 400 must have been
    // shortened.
    EXPECT_LT(line.size(), 400U) << line.substr(0, 80);
    if (line.find("GET /api/v2/nnnn") != std::string::npos && line.ends_with(" 404")) ++written;
    if (const auto at = line.find(counted); at != std::string::npos) {
      // counted starts with a space, so the search backwards begins one character earlier and
      // finds the space in front of the number. For "... 180 more client-error lines ..." stoull
      // reads 180 and stops at the next space. Several such lines may appear, hence the sum.
      heldBack += std::stoull(line.substr(line.rfind(' ', at - 1) + 1));
    }
    sawSuccess = sawSuccess || line.ends_with("GET /api/v2/general/version 200");
  }
  EXPECT_EQ(written + heldBack, static_cast<uint64_t>(kFlood)) << "every line is written or counted";
  // seconds is rounded down, and the extra 1 makes up for that: a flood of 2.4 s counts as 2 and
  // allows 23 lines.
  EXPECT_LE(written, 20 + seconds + 1) << "a burst of 20, then one a second";
  EXPECT_TRUE(sawSuccess) << "successes are never held back";
}

TEST_P(Transport, OutboxCodesAreReadableByTheirOwnerOnly) {
  // With this umask a file created with mode 0666 would end up as 0644. The 0600 found below must
  // therefore come from the service and not from a strict umask in the shell that runs the tests.
  // The umask belongs to the whole process, so it is put back afterwards.
  const mode_t before = ::umask(0022);
  ASSERT_EQ(requestCode("owner@example.com")->status, 200);
  ::umask(before);
  struct stat info {};
  ASSERT_EQ(::stat(outboxFile("owner@example.com").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600U);
}

/// Many slow clients held open at once (trickling after their handshake, or never starting
/// TLS), more than a thread per connection could carry, while real clients come and go.
class SlowClients : public ServiceFixture {
  // Few threads against 1,500 slow connections: if each one occupied a thread, the real clients
  // would get no answer.
  void configure(ServiceConfig& c) override {
    c.threads = 4;
    c.ioThreads = 2;
    // Long enough that none of the slow clients is cut off during the test.
    c.requestDeadlineMs = 120'000;
    c.handshakeDeadlineMs = 120'000;
  }
};

TEST_P(SlowClients, DoNotHoldUpRealClients) {
  // More trickling clients than the 1,024 threads a thread-per-connection server started.
  constexpr int kTrickling = 1'100;
  constexpr int kSilent = 400;
  // Both ends of each connection are open in this process and take a descriptor each: 2 x 1,500
  // plus 200 to spare makes 3,200.
  ASSERT_GE(raiseOpenFileLimit(), static_cast<rlim_t>(2 * (kTrickling + kSilent) + 200));
  // A head that takes minutes to trickle in, one byte per connection every 300 ms.
  const std::string head = versionRequest("X-Slow: " + std::string(4000, 's') + "\r\n");
  // Guards trickling, which this thread appends to while the other walks through it; an append can
  // move the elements.
  std::mutex mutex;
  std::vector<std::pair<std::unique_ptr<TlsProbe>, std::size_t>> trickling;  ///< with the bytes sent so far
  std::vector<std::unique_ptr<TlsProbe>> silent;
  std::atomic<bool> done = false;
  std::atomic<int> cutOff = 0;
  std::thread trickle([&] {
    while (!done) {
      {
        const std::lock_guard lock(mutex);
        // The index wraps 4 bytes before the end of the head, so the blank line is never sent and
        // no request completes. At 4,086 bytes one pass takes about 20 minutes. cutOff counts
        // failed sends, so one lost client can add to it on every round.
        for (auto& [probe, sent] : trickling) cutOff += probe->send(head.substr(sent++ % (head.size() - 4), 1)) ? 0 : 1;
      }
      std::this_thread::sleep_for(300ms);
    }
  });
  // Runs twice when the test gets to its end, once by hand and once from the guard below; joinable
  // makes the second call harmless.
  const auto stopTrickling = [&] {
    done = true;
    if (trickle.joinable()) trickle.join();
  };
  /// Stops the trickle however the test ends.
  struct Joined {
    std::function<void()> stop;
    // A failed ASSERT returns from the test, and destroying a std::thread that is still joinable
    // ends the process. The guard is declared after the thread, the mutex and the probes, so it is
    // destroyed first and joins while they all still exist.
    ~Joined() { stop(); }
  } joined{stopTrickling};
  for (int i = 0; i < kTrickling; ++i) {
    // 100 from an address, each address in a /24 network of its own.
    auto t = std::make_unique<TlsProbe>(port(), "127.1." + std::to_string(i / 100) + ".1");
    ASSERT_TRUE(t->startTls()) << "trickling client " << i;
    // Taken only after the handshake, so that a slow handshake doesn't stop the trickle to the
    // clients already connected.
    const std::lock_guard lock(mutex);
    trickling.emplace_back(std::move(t), 0);
  }
  for (int i = 0; i < kSilent; ++i) {
    silent.push_back(std::make_unique<TlsProbe>(port(), "127.2." + std::to_string(i / 100) + ".1"));
    ASSERT_TRUE(silent.back()->connected()) << "silent client " << i;
  }
  for (int request = 0; request < 20; ++request) {
    auto c = client();
    c->set_connection_timeout(2, 0);
    c->set_read_timeout(2, 0);
    const auto reply = c->Get("/api/v2/general/version");
    EXPECT_TRUE(reply && reply->status == 200)
        << "request " << request << ": no answer within 2 s: " << httplib::to_string(reply.error());
  }
  stopTrickling();
  EXPECT_EQ(cutOff, 0) << "slow clients are held until their deadline";
}

/// The service on SQLite on a disk the test can freeze.
class FrozenDisk : public ServiceFixture {
  // Well below the 10 s the test's client waits, so a stuck write turns into a reply before the
  // client gives up.
  void configure(ServiceConfig& c) override { c.dbStatementTimeoutMs = 1'000; }

 protected:
  FreezingVfs disk;  ///< made before the service opens its database
};

TEST_P(FrozenDisk, WritesGetA500InBoundedTimeAndTheServiceRecoversByItself) {
  const Session s = signIn("frozen@example.com");
  // Thaws the disk even when an ASSERT leaves the test early, so that the fixture is not torn down
  // while writes are still frozen.
  struct Thaw {
    FreezingVfs& disk;
    ~Thaw() { disk.set(FreezingVfs::Freeze::None); }
  } thaw{disk};
  disk.set(FreezingVfs::Freeze::WritesAndSyncs);
  auto c = client();
  c->set_read_timeout(10, 0);
  const auto frozen = c->Post("/api/v1/profile/updatePlayerData", game(s), httplib::Params{{"name", "Frozen"}});
  ASSERT_TRUE(frozen) << "no reply within 10 s: " << httplib::to_string(frozen.error());
  EXPECT_EQ(frozen->status, 500);
  EXPECT_EQ(get("/api/v2/general/version")->status, 200) << "the service still answers";
  disk.set(FreezingVfs::Freeze::None);
  // The session from before the freeze is used again without a restart, which shows that the
  // service recovered and kept its sign-ins.
  EXPECT_EQ(update(s, {{"name", "Thawed"}}), 200);
  EXPECT_EQ(profile(s)["name"], "Thawed");
}

// These suites run on SQLite alone; FrozenDisk depends on it, because it freezes SQLite's own file
// layer.
INSTANTIATE_TEST_SUITE_P(Backends, Transport, ::testing::Values(Backend::Sqlite), backendName);
INSTANTIATE_TEST_SUITE_P(Backends, FrozenDisk, ::testing::Values(Backend::Sqlite), backendName);
INSTANTIATE_TEST_SUITE_P(Backends, SlowClients, ::testing::Values(Backend::Sqlite), backendName);

}  // namespace
}  // namespace petrun::service::test
