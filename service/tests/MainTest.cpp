#include <gtest/gtest.h>

#include <iostream>

#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "common/FileIO.h"
#include "support/ProcessRun.h"
#include "support/ServiceProcess.h"
#include "support/TlsProbe.h"
#include "support/TempDir.h"

namespace petrun::service {
namespace {

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The service starts (its storage opens) and then cannot serve: a log of two lines, each of
// which must reach one destination once, unless both are asked for.
TEST(ServiceMain, WritesEachLogLineOnceToTheFileOrStandardError) {
  const petrun::test::TempDir dir;
  const auto secret = dir.path() / "secret";
  std::ofstream(secret) << "main-test-client-secret-0123456789\n";
  std::filesystem::permissions(secret, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  const std::vector<std::string> command{PETRUN_SERVICE_BINARY,    "--listen", "127.0.0.1:1", "--cert",
                                         (dir.path() / "none.pem").string(), "--key", (dir.path() / "none.pem").string(),
                                         "--db",       "sqlite:" + (dir.path() / "service.sqlite").string(),
                                         "--client-secret-file", secret.string(), "--otp-outbox",
                                         (dir.path() / "outbox").string()};
  struct Case {
    const char* what;
    std::vector<std::string> extra;
    std::size_t inFile;
    std::size_t inOutput;
  };
  const std::string log = (dir.path() / "service.log").string();
  const Case cases[] = {
      {"no log file", {}, 0, 1},
      {"a log file", {"--log-file", log}, 1, 0},
      {"a log file and standard error", {"--log-file", log, "--log-to-stderr"}, 1, 1},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(log);
    std::vector<std::string> run = command;
    run.insert(run.end(), c.extra.begin(), c.extra.end());
    const auto result = petrun::test::runProcess(run);
    EXPECT_EQ(result.exitCode, 1) << c.what << ": " << result.output;
    const std::string file = common::readTextFile(log).value_or("");
    for (const char* line : {"storage ready", "cannot serve HTTPS"}) {
      EXPECT_EQ(occurrences(file, line), c.inFile) << c.what << ", " << line << ": " << file;
      EXPECT_EQ(occurrences(result.output, line), c.inOutput) << c.what << ", " << line << ": " << result.output;
    }
  }
}

// SIGTERM must reach the thread that waits for it, so that the service stops in order and its
// last request lines are written, not end the process where it stands.
TEST(ServiceMain, StopsInOrderOnSigterm) {
  const test::ServiceFolder folder;
  ASSERT_TRUE(folder.ok());
  auto service = std::make_unique<test::ServiceProcess>(folder, "{}");
  ASSERT_TRUE(service->up());
  test::TlsProbe probe(service->port());
  ASSERT_TRUE(probe.startTls());
  ASSERT_TRUE(probe.send("GET /api/v2/general/version HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
  EXPECT_TRUE(probe.readAll().starts_with("HTTP/1.1 200"));
  service.reset();  // SIGTERM, then waits for it to end
  const std::string log = common::readTextFile(folder.path() / "service.log").value_or("");
  EXPECT_NE(log.find("stopping on signal 15"), std::string::npos) << log;
  EXPECT_NE(log.find("GET /api/v2/general/version 200"), std::string::npos) << "the last request lines are written: "
                                                                          << log;
}

// Each idle kept-alive connection used to hold about 74 KiB (TLS buffers, a read buffer, a
// parser, the last reply). The service runs in a process of its own, so that what its memory
// grows by is its own; a few connections opened and closed first pay for what the first ones
// cost once (threads' stacks, caches).
TEST(ServiceMain, AnIdleConnectionHoldsLittleMemory) {
  constexpr int kWarmUp = 50;
  constexpr int kConnections = 400;
  const test::ServiceFolder folder;
  ASSERT_TRUE(folder.ok());
  const test::ServiceProcess service(folder, R"({"requestDeadlineMs": 120000})");
  ASSERT_TRUE(service.up());
  const int port = service.port();
  const std::string request = "GET /api/v2/general/version HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  const auto openIdle = [&](int count) {
    std::vector<std::unique_ptr<test::TlsProbe>> idle;
    for (int i = 0; i < count; ++i) {
      // One address each, a hundred to a /24 network.
      auto probe = std::make_unique<test::TlsProbe>(
          port, "127.3." + std::to_string(i / 100) + "." + std::to_string(1 + i % 100));
      EXPECT_TRUE(probe->startTls() && probe->send(request) && probe->readSome().starts_with("HTTP/1.1 200")) << i;
      idle.push_back(std::move(probe));
    }
    return idle;
  };
  openIdle(kWarmUp);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the service sees them close
  const long before = test::residentKiB(service.pid());
  const auto idle = openIdle(kConnections);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const double perConnection = static_cast<double>(test::residentKiB(service.pid()) - before) / kConnections;
  EXPECT_LT(perConnection, 32.0) << "KiB of resident memory per idle connection";
  std::cout << "resident memory per idle connection: " << perConnection << " KiB\n";
}

}  // namespace
}  // namespace petrun::service
