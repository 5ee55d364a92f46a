/*
 * Stops a service from outside, over real sockets, while one connection idles after an answered
 * request and another has a write held up by a database lock that the test owns. The stop runs on
 * its own thread, so the test can watch readiness turn to 503, keep the lock a while longer and
 * only then let the write finish. A restart at the end reads the written name back.
 */
#include <future>

#include <sqlite3.h>

#include "support/ServiceFixture.h"
#include "support/TlsProbe.h"

namespace petrun::service::test {
namespace {

using namespace std::chrono_literals;

class GracefulStop : public ServiceFixture {
  void configure(ServiceConfig& c) override {
    withAdminListener = true;
    c.stopGraceMs = 200;
  }

 protected:
  /// Polls /readyz until it answers `status` (up to 5 s); the status last seen.
  int readinessBecomes(int status) {
    httplib::Client plain("127.0.0.1", adminPort());
    // -1 stands for no answer at all, which keeps a failed connection apart from any HTTP status
    // and lets the polling go on.
    int seen = -1;
    for (int i = 0; i < 500 && seen != status; ++i) {
      const auto reply = plain.Get("/readyz");
      seen = reply ? reply->status : -1;
      if (seen != status) std::this_thread::sleep_for(10ms);
    }
    return seen;
  }
};

TEST_P(GracefulStop, AnswersWhatIsUnderWayClosesIdleConnectionsAndStops) {
  const Session s = signIn("stop@example.com");
  TlsProbe idle(port(), "127.0.0.1", 5000ms);
  ASSERT_TRUE(idle.startTls());
  idle.send("GET /api/v2/general/version HTTP/1.1\r\nHost: x\r\n\r\n");
  ASSERT_NE(idle.readSome().find("HTTP/1.1 200"), std::string::npos);

  // Another connection holds the database's write lock, so the next write waits for it.
  sqlite3* blocker = nullptr;
  // Dropping the first seven characters of the address leaves the file name that sqlite3_open
  // takes.
  ASSERT_EQ(sqlite3_open(databaseAddress().substr(7).c_str(), &blocker), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(blocker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  auto write = std::async(std::launch::async, [&] {
    TlsProbe busy(port(), "127.0.0.1", 20000ms);
    if (!busy.startTls()) return std::string("no handshake");
    const std::string body = "name=Stopper";
    busy.send("POST /api/v1/profile/updatePlayerData HTTP/1.1\r\nHost: x\r\nx-access-token: " + s.game +
              "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) +
              "\r\n\r\n" + body);
    return busy.readAll();
  });
  std::this_thread::sleep_for(300ms);  // the write reaches the service and waits for the lock

  const auto stopStarted = std::chrono::steady_clock::now();
  auto stopping = std::async(std::launch::async, [&] { stopGently(); });
  EXPECT_EQ(readinessBecomes(503), 503) << "the balancer is told first";
  // The lock outlasts the 503 by 500 ms, more than the 200 ms in stopGraceMs, so the write is
  // still waiting when that time has passed.
  std::this_thread::sleep_for(500ms);
  ASSERT_EQ(sqlite3_exec(blocker, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(blocker);

  const std::string reply = write.get();
  EXPECT_NE(reply.find("HTTP/1.1 200"), std::string::npos) << reply;
  EXPECT_NE(reply.find("Connection: close"), std::string::npos) << "answered, then closed";
  EXPECT_TRUE(idle.closedByServer()) << "an idle keep-alive connection is closed";
  ASSERT_EQ(stopping.wait_for(20s), std::future_status::ready);
  EXPECT_LT(std::chrono::steady_clock::now() - stopStarted, 10s);
  TlsProbe late(port(), "127.0.0.1", 1000ms);
  EXPECT_FALSE(late.connected() && late.startTls()) << "nothing is accepted after the stop";

  // What the request wrote is there for the next process.
  start();
  EXPECT_EQ(profile(s)["name"], "Stopper");
}

// The test blocks the write through SQLite's own file lock, so it runs on that backend alone.
INSTANTIATE_TEST_SUITE_P(Backends, GracefulStop, ::testing::Values(Backend::Sqlite), backendName);

}  // namespace
}  // namespace petrun::service::test
