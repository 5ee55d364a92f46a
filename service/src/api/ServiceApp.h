#pragma once

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "api/ApiServer.h"
#include "core/CodeDelivery.h"
#include "ops/AdminListener.h"
#include "ops/Readiness.h"
#include "ops/ServiceMetrics.h"

namespace petrun::service {

/// Everything one service process needs, from the command line and the config file.
struct ServiceOptions {
  ServiceConfig config;
  std::string database;  ///< "sqlite:PATH" or "postgresql://..."
  std::filesystem::path cert;
  std::filesystem::path key;
  std::string clientSecret;
  std::filesystem::path outbox;  ///< used when smtp.url is empty
  SmtpDef smtp;
  std::string shopCatalogueJson;
  Clock clock = systemMillis;
  /// Where the plain-HTTP admin listener (metrics, health) serves; no listener when adminPort < 0.
  std::string adminHost = "127.0.0.1";
  int adminPort = -1;
};

/// One running service: storage, code delivery, the services and the HTTPS server, wired.
///
/// Responsible for: the order of start-up (migrations and the ranking before the first
/// request), the maintenance while serving (leaderboard refresh, purge of expired codes, tokens
/// and rate counts), the admin listener with the metrics and the health of this process, and a
/// clean stop.
class ServiceApp {
 public:
  ServiceApp(ServiceOptions options, ServiceLog& log);
  ~ServiceApp();
  ServiceApp(const ServiceApp&) = delete;
  ServiceApp& operator=(const ServiceApp&) = delete;

  /// Binds the public port, then the admin listener; false when either address cannot be used
  /// or the admin listener would share the public port.
  bool bind(const std::string& host, int port);
  int port() const { return server_->port(); }
  int adminPort() const { return admin_ ? admin_->port() : -1; }
  /// Serves until stop() (from another thread or a signal handler's thread).
  bool serve();
  bool running() const { return server_->running(); }
  void stop();
  /// The stop on SIGTERM: /readyz answers "stopping" for `stopGraceMs` while requests are still
  /// served, then no connection is accepted, what is under way is answered and idle connections
  /// are closed within `drainTimeoutMs`, and serve() returns. Blocks; from another thread.
  void shutdown();

 private:
  void maintenanceLoop();

  ServiceOptions options_;
  ServiceLog& log_;
  ServiceMetrics metrics_;
  std::unique_ptr<Storage> storage_;
  std::unique_ptr<CodeDelivery> delivery_;
  std::unique_ptr<ProfileRules> rules_;
  std::unique_ptr<AuthService> auth_;
  std::unique_ptr<ProfileService> profiles_;
  std::unique_ptr<LeaderboardService> board_;
  std::unique_ptr<ApiServer> server_;
  std::unique_ptr<Readiness> readiness_;
  std::unique_ptr<AdminListener> admin_;  ///< last: stopped first, while what it reads still lives

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread maintenance_;
};

}  // namespace petrun::service
