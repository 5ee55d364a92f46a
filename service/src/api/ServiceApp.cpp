/*
 * Wires one service process together and runs it until it is told to stop. The constructor builds
 * the parts in order of dependency, bind() claims the ports, and serve() starts the maintenance
 * thread and the optional admin side before it gives the calling thread to the server. stopping_,
 * guarded by mutex_ and announced through wake_, ends both the maintenance loop and the grace wait
 * in shutdown().
 */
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
  // board_ has to exist by now: the callback copies its raw pointer, and would otherwise capture
  // null.
  profiles_ = std::make_unique<ProfileService>(
      config, *storage_, *rules_, options_.clock, [board = board_.get()](const RankEntry& entry) { board->ranked(entry); },
      [this](RunFlag flag) { metrics_.flaggedRuns.add({runFlagName(flag)}); });
  server_ = std::make_unique<ApiServer>(config, *auth_, *profiles_, *board_, log_, metrics_, options_.cert, options_.key);
  if (!options_.webRoot.empty()) {
    webRoot_ = std::make_unique<WebRoot>(options_.webRoot);
    server_->routeFolder(std::string(WebRoot::kPrefix), [root = webRoot_.get()](const HttpRequest& request) {
      return root->serve(request);
    });
  }
  metrics_.registry.sampledCounter("petrun_database_errors_total", "Database errors that failed a request or a refresh.",
                                   [this] { return static_cast<double>(storage_->databaseErrors()); });
  metrics_.registry.gauge("process_resident_memory_bytes", "Resident memory of the process in bytes.",
                          [] { return processMemory().residentBytes; });
  metrics_.registry.gauge("process_virtual_memory_bytes", "Virtual memory of the process in bytes.",
                          [] { return processMemory().virtualBytes; });
  if (options_.adminPort >= 0) {
    readiness_ = std::make_unique<Readiness>([this] { storage_->probe(); });
    admin_ = std::make_unique<AdminListener>(AdminRoutes{
        {"/metrics", [this] { return ApiReply{200, metrics_.registry.render(), "text/plain; version=0.0.4"}; }},
        {"/healthz", [] { return ApiReply{200, "alive\n", "text/plain"}; }},
        {"/readyz", [this] {
           const Readiness::State state = readiness_->state();
           return state.ready ? ApiReply{200, "ready\n", "text/plain"} : ApiReply{503, state.why + "\n", "text/plain"};
         }}});
  }
}

bool ServiceApp::bind(const std::string& host, int port) {
  if (!server_->bind(host, port)) return false;
  if (!admin_) return true;
  // Compared with the port the server really got, since `port` may be 0. An admin port of 0 lets
  // the system pick a free one, so it is exempt.
  if (options_.adminPort != 0 && options_.adminPort == server_->port()) {
    log_.error("the admin listener must not share the public port " + std::to_string(port));
    return false;
  }
  if (!admin_->bind(options_.adminHost, options_.adminPort)) {
    log_.error("cannot serve the admin listener on " + options_.adminHost + ":" + std::to_string(options_.adminPort));
    return false;
  }
  return true;
}

ServiceApp::~ServiceApp() {
  // The maintenance loop ends only once stopping_ is set, so joining before stop() would wait
  // forever. If serve() was never called there is no thread to join.
  stop();
  if (maintenance_.joinable()) maintenance_.join();
}

bool ServiceApp::serve() {
  // serve() can run only once per object: assigning to a thread that is still joinable terminates
  // the process.
  maintenance_ = std::thread([this] { maintenanceLoop(); });
  if (admin_) {
    readiness_->start();
    admin_->start();
  }
  return server_->serve();
}

void ServiceApp::stop() {
  {
    const std::lock_guard lock(mutex_);
    // Set under the lock so that a waiter that has just tested the predicate can't miss the
    // notification and sleep on.
    stopping_ = true;
  }
  wake_.notify_all();
  server_->stop();
}

void ServiceApp::shutdown() {
  if (readiness_) readiness_->stopping();
  {
    // This lock must be released before stop() below, which takes the same non-recursive mutex. A
    // stop() from elsewhere cuts the grace period short.
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, std::chrono::milliseconds(options_.config.stopGraceMs), [this] { return stopping_; });
  }
  server_->drain(std::chrono::milliseconds(options_.config.drainTimeoutMs));
  stop();
}

void ServiceApp::maintenanceLoop() {
  const auto refreshEvery = std::chrono::milliseconds(options_.config.leaderboardRefreshMs);
  auto nextPurge = std::chrono::steady_clock::now() + kPurgeEvery;
  std::unique_lock lock(mutex_);
  // A timeout returns false and starts a round; true means stopping_ is set. The predicate is
  // tested before sleeping, so a stop during a round ends the loop right after it.
  while (!wake_.wait_for(lock, refreshEvery, [this] { return stopping_; })) {
    // The work runs unlocked, or stop() would block until a slow refresh or purge ended.
    lock.unlock();
    // An exception that leaves a thread's function terminates the process, so a failure is logged
    // and the next round tries again.
    try {
      board_->refresh();
    } catch (const std::exception& error) {
      log_.warning(std::string("leaderboard refresh failed: ") + error.what());
    }
    memory_.poll();
    if (std::chrono::steady_clock::now() >= nextPurge) {
      // Advancing from the due time, not from now, keeps the schedule: a purge due at 10:00
      // minutes but noticed at 10:20 makes the next one due at 20:00.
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
