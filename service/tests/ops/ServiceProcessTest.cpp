/*
 * Starts the service binary as a child process with credentials made for the test, waits until its
 * output says it is listening, makes one HTTPS request and sends SIGTERM. The process must then
 * exit by itself with status 0 within 15 seconds and name the signal in its output.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include "support/ServiceBinary.h"
#include "support/TempDir.h"

namespace petrun::service::test {
namespace {

using namespace std::chrono_literals;

/// The real petrun-service binary on loopback ports it picks itself.
TEST(ServiceProcess, SigtermEndsItGentlyWithStatusZero) {
  petrun::test::TempDir dir;
  ASSERT_TRUE(petrun::test::makeServiceCredentials(dir.path()));
  std::ofstream(dir / "service.json") << R"({"stopGraceMs": 100})";
  petrun::test::ChildProcess service(petrun::test::serviceCommand(PETRUN_SERVICE_BINARY, dir.path(), dir / "service.json"),
                                     dir / "output.txt");
  ASSERT_TRUE(service.started());
  ASSERT_TRUE(service.waitForOutput("listening on", 20s)) << service.output();
  httplib::SSLClient client("127.0.0.1", petrun::test::servicePort(service));
  client.enable_server_certificate_verification(false);
  const auto version = client.Get("/api/v2/general/version");
  ASSERT_TRUE(version);
  EXPECT_EQ(version->status, 200);

  service.signal(SIGTERM);
  const auto status = service.waitForExit(15s);
  ASSERT_TRUE(status) << "still running 15 s after SIGTERM";
  // A process killed by the signal fails WIFEXITED; WEXITSTATUS has a meaning only once WIFEXITED
  // holds, hence the order.
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
      << "ended by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0) << "\n" << service.output();
  EXPECT_NE(service.output().find("stopping on signal 15"), std::string::npos);
}

}  // namespace
}  // namespace petrun::service::test
