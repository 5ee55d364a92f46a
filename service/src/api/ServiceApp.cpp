#include "api/ServiceApp.h"

#include <chrono>

namespace petrun::service {

namespace {
constexpr auto kPurgeEvery = std::chrono::minutes(10);
}

ServiceApp::ServiceApp(ServiceOptions options, ServiceLog& log) : options_(std::move(options)), log_(log) {
  const ServiceConfig& config = options_.config;
  const DatabaseLimits limits{config.dbConnectTimeoutMs, config.dbStatementTimeoutMs};
  try {
    storage_ = std::make_unique<Storage>(makeDatabaseFactory(options_.database, limits),
                                         static_cast<std::size_t>(config.threads));
  } catch (const DatabaseError& error) {
    throw DatabaseError(std::string("cannot use the database: ") + error.what());
  }
  log_.info("storage ready, schema version " + std::to_string(storage_->schemaVersion()));
  if (options_.smtp.url.empty()) delivery_ = std::make_unique<OutboxDelivery>(options_.outbox, log_);
  else delivery_ = std::make_unique<SmtpDelivery>(options_.smtp, log_);
  rules_ = std::make_unique<ProfileRules>(config, ShopCatalogue::parse(options_.shopCatalogueJson));
  auth_ = std::make_unique<AuthService>(config, *storage_, *delivery_, options_.clientSecret, options_.clock);
  board_ = std::make_unique<LeaderboardService>(config, *storage_, options_.clock);
  profiles_ = std::make_unique<ProfileService>(config, *storage_, *rules_, options_.clock,
                                               [board = board_.get()](const RankEntry& entry) { board->ranked(entry); });
  server_ = std::make_unique<ApiServer>(config, *auth_, *profiles_, *board_, log_, options_.cert, options_.key);
}

ServiceApp::~ServiceApp() {
  stop();
  if (maintenance_.joinable()) maintenance_.join();
}

bool ServiceApp::serve() {
  maintenance_ = std::thread([this] { maintenanceLoop(); });
  return server_->serve();
}

void ServiceApp::stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  server_->stop();
}

void ServiceApp::maintenanceLoop() {
  const auto refreshEvery = std::chrono::milliseconds(options_.config.leaderboardRefreshMs);
  auto nextPurge = std::chrono::steady_clock::now() + kPurgeEvery;
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, refreshEvery, [this] { return stopping_; })) {
    lock.unlock();
    try {
      board_->refresh();
    } catch (const std::exception& error) {
      log_.warning(std::string("leaderboard refresh failed: ") + error.what());
    }
    if (std::chrono::steady_clock::now() >= nextPurge) {
      nextPurge += kPurgeEvery;
      try {
        auth_->purgeExpired();
      } catch (const std::exception& error) {
        log_.warning(std::string("purge of expired codes and tokens failed: ") + error.what());
      }
      try {
        profiles_->purgeExpired();
      } catch (const std::exception& error) {
        log_.warning(std::string("purge of old idempotency keys failed: ") + error.what());
      }
    }
    lock.lock();
  }
}

}  // namespace petrun::service
