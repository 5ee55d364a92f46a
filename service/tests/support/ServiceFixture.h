#pragma once

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <pqxx/pqxx>

#include "api/ServiceApp.h"
#include "common/FileIO.h"
#include "core/Crypto.h"
#include "support/ServiceBinary.h"
#include "support/TempDir.h"

namespace petrun::service::test {

/// The storage engines the service suite runs against.
enum class Backend { Sqlite, Postgres };

inline std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

/// A fresh database for one test: a SQLite file in the test's folder, or a new PostgreSQL
/// database on the server named by PETRUN_TEST_PG (dropped again at the end).
class TestDatabase {
 public:
  TestDatabase(Backend backend, const std::filesystem::path& folder) {
    if (backend == Backend::Sqlite) {
      address_ = "sqlite:" + (folder / "service.sqlite").string();
      return;
    }
    const char* server = std::getenv("PETRUN_TEST_PG");
    if (!server || !*server) return;
    server_ = server;
    name_ = "petrun_test_" + crypto::randomHex(8);
    admin([&](pqxx::nontransaction& work) { work.exec("CREATE DATABASE " + name_); });
    address_ = withDatabase(server_, name_);
  }
  ~TestDatabase() {
    if (name_.empty()) return;
    try {
      admin([&](pqxx::nontransaction& work) { work.exec("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)"); });
    } catch (const std::exception&) {
      // The throwaway cluster is removed by scripts/test anyway.
    }
  }
  /// Empty when the PostgreSQL variant has no server to run against.
  const std::string& address() const { return address_; }

 private:
  /// postgresql://host:port/db?x -> the same address naming another database.
  static std::string withDatabase(const std::string& url, const std::string& database) {
    const auto hostStart = url.find("://") + 3;
    const auto slash = url.find('/', hostStart);
    const auto query = url.find('?', hostStart);
    const std::string base = url.substr(0, std::min(slash, query));
    const std::string tail = query == std::string::npos ? "" : url.substr(query);
    return base + "/" + database + tail;
  }
  template <typename Fn>
  void admin(Fn&& fn) {
    pqxx::connection connection(server_);
    pqxx::nontransaction work(connection);
    fn(work);
  }

  std::string server_;
  std::string name_;
  std::string address_;
};

/// Tokens of one signed-in player.
struct Session {
  std::string email;
  std::string access;
  std::string refresh;
  std::string game;
};

/// An in-process service on an ephemeral loopback port, with a clock the test moves, an
/// outbox folder for the codes and a TLS client.
class ServiceFixture : public ::testing::TestWithParam<Backend> {
 protected:
  static constexpr const char* kSecret = "test-client-secret-0123456789abcd";
  static constexpr int64_t kStart = 1'700'000'000'000;

  void SetUp() override {
    // A TLS client writing to a connection the service has closed gets EPIPE, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    database_ = std::make_unique<TestDatabase>(GetParam(), dir_.path());
    if (database_->address().empty()) GTEST_SKIP() << "PETRUN_TEST_PG is not set: PostgreSQL variant skipped";
    makeCertificate();
    configure(config);
    start();
  }

  void TearDown() override { stopService(); }

  /// Override to change settings before the service starts.
  virtual void configure(ServiceConfig&) {}

  void start() { app_ = startApp(server_); }

  /// Another service process on the same database (as behind a load balancer).
  void startPeer() { peer_ = startApp(peerServer_); }
  int peerPort() const { return peer_->port(); }

  void stopService() {
    stopApp(app_, server_);
    stopApp(peer_, peerServer_);
  }

  /// The stop on SIGTERM; returns once the service stopped serving.
  void stopGently() {
    app_->shutdown();
    server_.join();
  }

  int port() const { return app_->port(); }
  /// The admin listener's port; -1 unless `withAdminListener` was set before the start.
  int adminPort() const { return app_->adminPort(); }

  std::unique_ptr<httplib::SSLClient> client(bool peer = false) const {
    auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", peer ? peer_->port() : app_->port());
    c->enable_server_certificate_verification(false);
    c->set_read_timeout(30, 0);
    c->set_tcp_nodelay(true);
    c->set_url_encode(false);  // paths go out as written, as the game sends them
    return c;
  }

  httplib::Result post(const std::string& path, const httplib::Params& form, const httplib::Headers& headers = {}) {
    return client()->Post(path.c_str(), headers, form);
  }
  httplib::Result get(const std::string& path, const httplib::Headers& headers = {}) {
    return client()->Get(path.c_str(), headers);
  }
  static httplib::Headers game(const Session& s) { return {{"x-access-token", s.game}}; }
  static httplib::Headers bearer(const std::string& token) { return {{"Authorization", "Bearer " + token}}; }
  /// A request passed on by a proxy on loopback for the client at `address` (see trustedProxies).
  static httplib::Headers from(const std::string& address) { return {{"X-Forwarded-For", address}}; }
  static nlohmann::json json(const httplib::Result& r) { return nlohmann::json::parse(r->body, nullptr, false); }

  std::filesystem::path outboxFile(const std::string& email) const { return dir_ / "outbox" / (email + ".txt"); }

  std::string codeFor(const std::string& email) {
    const auto text = common::readTextFile(outboxFile(email));
    return text ? text->substr(0, 6) : std::string();
  }

  httplib::Result requestCode(const std::string& email, const std::string& version = "1.0.0",
                              const httplib::Headers& headers = {}) {
    return post("/api/v2/auth/login", {{"email", email}, {"platform", "android"}, {"version", version}}, headers);
  }

  /// The whole sign-in as the game does it.
  Session signIn(const std::string& email) {
    Session s{email, "", "", ""};
    EXPECT_EQ(requestCode(email)->status, 200);
    const auto auth = post("/api/v2/auth/authenicate", {{"email", email}, {"token", codeFor(email)}});
    EXPECT_EQ(auth->status, 200) << auth->body;
    const auto tokens = json(auth)["data"];
    s.access = tokens.value("access_token", "");
    s.refresh = tokens.value("refresh_token", "");
    s.game = gameToken(s);
    return s;
  }

  /// A new game token for the session's access token ("" when refused).
  std::string gameToken(const Session& s) {
    const auto login = post("/api/v1/auth/login",
                            {{"client_id", "game"}, {"client_secret", kSecret}, {"email", s.email}}, bearer(s.access));
    EXPECT_EQ(login->status, 200) << login->body;
    return json(login).value("auth_token", "");
  }

  nlohmann::json profile(const Session& s) {
    const auto reply = get("/api/v1/profile/getPlayerData", game(s));
    EXPECT_EQ(reply->status, 200);
    return json(reply);
  }

  int update(const Session& s, const httplib::Params& form) {
    return post("/api/v1/profile/updatePlayerData", form, game(s))->status;
  }

  /// Starts a run as the game does: one life fewer than the profile shows.
  void spendLife(const Session& s) {
    const int lives = profile(s)["lives"];
    ASSERT_GT(lives, 0);
    ASSERT_EQ(update(s, {{"lives", std::to_string(lives - 1)}}), 200);
  }

  /// Adds coins to the player's balance in storage, for tests of rules other than earning.
  void grantCoins(const Session& s, int coins) {
    const int64_t id = std::stoll(profile(s)["id"].get<std::string>());
    Storage storage(makeDatabaseFactory(database_->address()), 1);
    storage.transaction(true, [&](StorageSession& db) {
      Profile p = *db.profile(id);
      p.coinsCents += int64_t{coins} * 100;
      db.saveProfile(p);
    });
  }

  const std::string& databaseAddress() const { return database_->address(); }

  std::atomic<int64_t> now{kStart};
  ServiceConfig config;
  bool withAdminListener = false;  ///< on a free loopback port
  ServiceLog log_;

 private:
  std::unique_ptr<ServiceApp> startApp(std::thread& thread) {
    ServiceOptions options;
    options.config = config;
    options.database = database_->address();
    options.cert = dir_ / "cert.pem";
    options.key = dir_ / "key.pem";
    options.clientSecret = kSecret;
    options.outbox = dir_ / "outbox";
    options.shopCatalogueJson = *common::readTextFile(std::filesystem::path(PETRUN_RESOURCE_DIR) / "Data/ShopData.json");
    options.clock = [this] { return now.load(); };
    if (withAdminListener) options.adminPort = 0;
    auto app = std::make_unique<ServiceApp>(std::move(options), log_);
    EXPECT_TRUE(app->bind("127.0.0.1", 0));
    ServiceApp& serving = *app;
    thread = std::thread([&serving] { serving.serve(); });
    while (!app->running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return app;
  }

  static void stopApp(std::unique_ptr<ServiceApp>& app, std::thread& thread) {
    if (!app) return;
    app->stop();
    if (thread.joinable()) thread.join();
    app.reset();
  }

  void makeCertificate() { ASSERT_TRUE(petrun::test::makeServiceCredentials(dir_.path())); }

  petrun::test::TempDir dir_;
  std::unique_ptr<TestDatabase> database_;
  std::unique_ptr<ServiceApp> app_;
  std::thread server_;
  std::unique_ptr<ServiceApp> peer_;
  std::thread peerServer_;
};

#define PETRUN_SERVICE_SUITE(Suite) \
  INSTANTIATE_TEST_SUITE_P(Backends, Suite, ::testing::Values(Backend::Sqlite, Backend::Postgres), backendName)

}  // namespace petrun::service::test
