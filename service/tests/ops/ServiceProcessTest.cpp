#include <regex>

#include <gtest/gtest.h>
#include <httplib.h>

#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace petrun::service::test {
namespace {

using namespace std::chrono_literals;

/// The real petrun-service binary on loopback ports it picks itself.
TEST(ServiceProcess, SigtermEndsItGentlyWithStatusZero) {
  petrun::test::TempDir dir;
  const std::string certificate = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout '" +
                                  (dir / "key.pem").string() + "' -out '" + (dir / "cert.pem").string() +
                                  "' -days 2 -subj /CN=127.0.0.1 2>/dev/null";
  ASSERT_EQ(std::system(certificate.c_str()), 0);
  std::ofstream(dir / "secret") << "test-client-secret-0123456789abcd\n";
  std::filesystem::permissions(dir / "secret", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::ofstream(dir / "service.json") << R"({"stopGraceMs": 100})";
  petrun::test::ChildProcess service({PETRUN_SERVICE_BINARY, "--listen", "127.0.0.1:0", "--admin-listen", "127.0.0.1:0",
                                      "--cert", (dir / "cert.pem").string(), "--key", (dir / "key.pem").string(), "--db",
                                      "sqlite:" + (dir / "db.sqlite").string(), "--client-secret-file",
                                      (dir / "secret").string(), "--otp-outbox", (dir / "outbox").string(), "--config",
                                      (dir / "service.json").string()},
                                     dir / "output.txt");
  ASSERT_TRUE(service.started());
  ASSERT_TRUE(service.waitForOutput("listening on", 20s)) << service.output();
  std::smatch port;
  const std::string output = service.output();
  ASSERT_TRUE(std::regex_search(output, port, std::regex("https://127\\.0\\.0\\.1:([0-9]+)")));
  httplib::SSLClient client("127.0.0.1", std::stoi(port[1]));
  client.enable_server_certificate_verification(false);
  const auto version = client.Get("/api/v2/general/version");
  ASSERT_TRUE(version);
  EXPECT_EQ(version->status, 200);

  service.signal(SIGTERM);
  const auto status = service.waitForExit(15s);
  ASSERT_TRUE(status) << "still running 15 s after SIGTERM";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
      << "ended by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0) << "\n" << service.output();
  EXPECT_NE(service.output().find("stopping on signal 15"), std::string::npos);
}

}  // namespace
}  // namespace petrun::service::test
