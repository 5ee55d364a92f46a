#include <gtest/gtest.h>

#include <fstream>

#include "common/FileIO.h"
#include "support/ProcessRun.h"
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

}  // namespace
}  // namespace petrun::service
