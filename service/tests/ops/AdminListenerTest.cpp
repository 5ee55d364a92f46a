/*
 * Checks the admin listener, which serves metrics, health and readiness on a port of its own,
 * apart from the players' port. The metrics test first sends a known mix of requests, then scrapes
 * once and compares single series with the counts that mix must give. Two further tests need no
 * running service: one gives both listeners the same port, the other has HAProxy and promtool
 * check the deployment files. Those tools have to be installed, since a failed run fails the test.
 */
#include <fstream>

#include "support/ProcessRun.h"
#include "support/ServiceBinary.h"
#include "support/ServiceFixture.h"

namespace petrun::service::test {
namespace {

/// A service with its admin listener on loopback.
class AdminListenerTest : public ServiceFixture {
  void configure(ServiceConfig& c) override {
    withAdminListener = true;
    c.loginPerClient = {2, 60'000};  // the sign-in's code request, then one more, then a refusal
  }

 protected:
  httplib::Result admin(const std::string& path) {
    // The admin port speaks plain HTTP, so this client is made separately from the one for the
    // public port.
    httplib::Client plain("127.0.0.1", adminPort());
    return plain.Get(path.c_str());
  }
  /// The value of one series in the text of a scrape; -1 when absent.
  static double series(const std::string& metrics, const std::string& name) {
    // The newline in front and the space behind make the name match a whole series at the start of
    // a line, not part of a longer name. The value starts after both, hence the name's length plus
    // 2. The -1 keeps an absent series apart from one that reads 0.
    const auto at = metrics.find("\n" + name + " ");
    if (at == std::string::npos) return -1;
    return std::stod(metrics.substr(at + name.size() + 2));
  }
};

TEST_P(AdminListenerTest, MetricsCountRequestsByRouteAndStatusAndPassPromtool) {
  ASSERT_EQ(get("/api/v2/general/version")->status, 200);
  ASSERT_EQ(get("/api/v2/general/version")->status, 200);
  // The path holds an escaped line break. It must be counted under the route "unknown", so that
  // made-up paths can neither break the text format nor add series without end.
  ASSERT_EQ(get("/no/such/route%0aforged")->status, 404);
  const Session s = signIn("fast@example.com");
  // 12 miles in 100 seconds is enough for the too-fast flag, which the flagged-runs series must
  // count once.
  const auto run = post("/api/v1/profile/addRun",
                        {{"coins", "3"}, {"level", "1"}, {"distance", "12"},
                         {"powerups", R"({"magnet":0,"snail":0,"shield":0})"}, {"duration", "100"}, {"type", "practice"}},
                        game(s));
  ASSERT_EQ(run->status, 200);
  // The sign-in used the first of the two code requests allowed. This one uses the second, so the
  // next must be refused.
  ASSERT_EQ(requestCode("twice@example.com")->status, 200);
  ASSERT_EQ(requestCode("twice@example.com")->status, 429);

  const auto scrape = admin("/metrics");
  ASSERT_TRUE(scrape);
  ASSERT_EQ(scrape->status, 200);
  EXPECT_EQ(scrape->get_header_value("Content-Type"), "text/plain; version=0.0.4");
  // The added newline lets series() find a name on the very first line of the reply as well.
  const std::string& text = "\n" + scrape->body;
  EXPECT_EQ(series(text, R"(petrun_http_requests_total{route="/api/v2/general/version",status="200"})"), 2);
  EXPECT_EQ(series(text, R"(petrun_http_requests_total{route="unknown",status="404"})"), 1)
      << "a path that is no route names no series of its own";
  EXPECT_EQ(series(text, R"(petrun_http_requests_total{route="/api/v2/auth/login",status="429"})"), 1);
  EXPECT_EQ(series(text, R"(petrun_http_request_duration_seconds_count{route="/api/v2/general/version"})"), 2);
  EXPECT_EQ(series(text, R"(petrun_rate_limit_refusals_total{kind="code_requests"})"), 1);
  EXPECT_EQ(series(text, R"(petrun_flagged_runs_total{reason="too-fast"})"), 1);
  // Expecting 0 also demands that the series is there, since an absent one would read -1.
  EXPECT_EQ(series(text, "petrun_database_errors_total"), 0);
  EXPECT_GT(series(text, "petrun_storage_queue_wait_seconds_count"), 0);
  EXPECT_GE(series(text, "petrun_open_connections"), 0);
  EXPECT_GE(series(text, "petrun_storage_queue_depth"), 0);
  EXPECT_GT(series(text, "process_resident_memory_bytes"), 1e6);

  const std::filesystem::path file = std::filesystem::temp_directory_path() / ("petrun-metrics-" + crypto::randomHex(6));
  // The unnamed stream closes at the end of this statement, so the whole text is on disk before
  // promtool reads it.
  std::ofstream(file) << scrape->body;
  // The word "sh" after the script becomes $0 and the file path becomes $1. Passing the path as an
  // argument keeps its characters out of the script's own text.
  const auto check = petrun::test::runProcess({"sh", "-c", "promtool check metrics < \"$1\"", "sh", file.string()});
  std::filesystem::remove(file);
  EXPECT_EQ(check.exitCode, 0) << check.output;
}

TEST_P(AdminListenerTest, HealthAndReadinessAnswerAndOtherRequestsAreRefused) {
  const auto alive = admin("/healthz");
  ASSERT_TRUE(alive);
  EXPECT_EQ(alive->status, 200);
  const auto ready = admin("/readyz");
  ASSERT_TRUE(ready);
  EXPECT_EQ(ready->status, 200) << ready->body;
  EXPECT_EQ(admin("/api/v2/general/version")->status, 404) << "the admin listener serves no player route";
  httplib::Client plain("127.0.0.1", adminPort());
  // The path exists but is only for reading, so a POST gets 405 and not 404.
  EXPECT_EQ(plain.Post("/metrics", "", "text/plain")->status, 405);
  EXPECT_EQ(client()->Get("/metrics")->status, 404) << "the public port serves no metrics";
}

PETRUN_SERVICE_SUITE(AdminListenerTest);

TEST(AdminListenerPort, TheAdminListenerNeverSharesThePublicPort) {
  // Declared first and so destroyed last: the database, credentials and outbox that the app uses
  // all lie in this folder.
  petrun::test::TempDir dir;
  ServiceOptions options;
  options.database = "sqlite:" + (dir / "db.sqlite").string();
  ASSERT_TRUE(petrun::test::makeServiceCredentials(dir.path()));
  options.cert = dir / "cert.pem";
  options.key = dir / "key.pem";
  options.clientSecret = "test-client-secret-0123456789abcd";
  options.outbox = dir / "outbox";
  options.shopCatalogueJson = *common::readTextFile(std::filesystem::path(PETRUN_RESOURCE_DIR) / "Data/ShopData.json");

  // A port free a moment ago, given to both.
  int port = 0;
  {
    httplib::Server probe;
    port = probe.bind_to_any_port("127.0.0.1");
  }
  options.adminPort = port;
  ServiceLog log;
  ServiceApp app(std::move(options), log);
  // With the admin listener set to the same port, bind must report failure instead of starting
  // with one of the two missing.
  EXPECT_FALSE(app.bind("127.0.0.1", port));
}

TEST(DeployFiles, HaproxyAndPrometheusAcceptTheShippedConfiguration) {
  petrun::test::TempDir dir;
  const std::filesystem::path deploy = std::filesystem::path(PETRUN_SOURCE_DIR) / "deploy";
  // As an operator completes it: one server line per node at the end.
  std::filesystem::copy_file(deploy / "haproxy/petrun.cfg", dir / "haproxy.cfg");
  // The line is appended to the copy, so the shipped file stays as it is. It works only while that
  // file ends inside the section that lists servers. Traffic goes to port 8443, while the health
  // check goes to 9464.
  std::ofstream(dir / "haproxy.cfg", std::ios::app) << "    server node1 127.0.0.1:8443 check port 9464\n";
  // With -c HAProxy just checks the configuration and exits, so no proxy is started and no port is
  // taken.
  const auto haproxy = petrun::test::runProcess({"haproxy", "-c", "-f", (dir / "haproxy.cfg").string()});
  EXPECT_EQ(haproxy.exitCode, 0) << haproxy.output;
  const auto prometheus = petrun::test::runProcess({"promtool", "check", "config", (deploy / "prometheus/petrun.yml").string()});
  EXPECT_EQ(prometheus.exitCode, 0) << prometheus.output;
}

}  // namespace
}  // namespace petrun::service::test
