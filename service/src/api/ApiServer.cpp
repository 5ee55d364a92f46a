/*
 * Maps each path and method to a service call and turns the outcome into one logged and counted
 * reply. The constructor fills the route table, then builds the transport with handlers that call
 * back into this object, then registers gauges that read the transport. A parsed request comes in
 * through respond and one the transport turned away through refuse; both end in record. Game
 * routes first resolve their token to a caller, and those that change a player also take an
 * idempotency key, built from the header and the request's content.
 */
#include "api/ApiServer.h"

#include <algorithm>
#include <optional>

#include "api/HttpServer.h"
#include "core/ClientAddress.h"
#include "core/Crypto.h"

namespace petrun::service {

namespace {
// Anything that does not start with exactly "Bearer " gives an empty text, which the token shape
// check in AuthService refuses, so callers need no test of their own.
std::string bearerOf(const HttpRequest& req) {
  const std::string header = req.header("Authorization");
  constexpr std::string_view kPrefix = "Bearer ";
  return header.starts_with(kPrefix) ? header.substr(kPrefix.size()) : std::string();
}

/// The value of one query parameter exactly as it was sent: the game's e-mail address is
/// percent-encoded but an older game appended it unescaped, and both "+" and "%" are letters of an
/// address, so the claim decides how to read it.
std::string rawQueryValue(const HttpRequest& req, std::string_view key) {
  const auto query = req.target.find('?');
  if (query == std::string::npos) return {};
  std::string_view rest = std::string_view(req.target).substr(query + 1);
  // For "/x?a=1&wallet=a+b%40c" the first round steps over "a=1" and the second returns "a+b%40c"
  // undecoded. The first match wins when a key is repeated.
  while (!rest.empty()) {
    const auto amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    const auto eq = pair.find('=');
    // Without "=" the whole pair counts as the name, so the second test is needed: "wallet" alone
    // is passed over, while "wallet=" returns an empty value, the same result as an absent key.
    if (pair.substr(0, eq) == key && eq != std::string_view::npos) {
      return std::string(pair.substr(eq + 1));
    }
    // The last pair has no "&" after it. Without this break, amp + 1 would wrap to 0 and the loop
    // would read the same pair for ever.
    if (amp == std::string_view::npos) break;
    rest = rest.substr(amp + 1);
  }
  return {};
}

constexpr std::size_t kMaxKeyLength = 128;

/// The request's "Idempotency-Key" (printable ASCII without spaces, 1 to 128 characters) with a
/// hash of what it asks: method, path and every field. Nullopt when the header holds no such key.
std::optional<RequestKey> requestKeyOf(const HttpRequest& req) {
  RequestKey key{req.header("Idempotency-Key"), ""};
  // An absent key is not an error: the service gets an empty key and an empty fingerprint. Only a
  // malformed key gives nullopt, which the routes answer with 400.
  if (key.key.empty()) return key;
  if (key.key.size() > kMaxKeyLength ||
      !std::all_of(key.key.begin(), key.key.end(), [](unsigned char c) { return c > 0x20 && c < 0x7f; })) {
    return std::nullopt;
  }
  std::string asked = req.method + " " + req.path + "\n";
  // Fields are walked in name order, so a=1&b=2 and b=2&a=1 give the same fingerprint, while a
  // changed value gives another one.
  for (const auto& [field, value] : req.params) asked += field + "=" + value + "\n";
  key.fingerprint = crypto::sha256Hex(asked);
  return key;
}

std::string errorCodeFor(int status) {
  switch (status) {
    case 400: return "ERR_BAD_REQUEST";
    case 404: return "ERR_NOT_FOUND";
    case 405: return "ERR_METHOD";
    case 413: return "ERR_BODY_TOO_LARGE";
    case 431: return "ERR_HEADERS_TOO_LARGE";
    case 501: return "ERR_NOT_IMPLEMENTED";
    case 503: return "ERR_BUSY";
    default: return "ERR_HTTP";
  }
}

/// The kind a 429 of a route counts as in the refusal metrics.
std::string rateLimitKind(const std::string& route) {
  // These texts must match the registered paths letter for letter, spelling included; a path that
  // matches neither is counted under its own name.
  if (route == "/api/v2/auth/login") return "code_requests";
  if (route == "/api/v2/auth/authenicate") return "code_guesses";
  return route;
}

// Expects counts that are not negative: the casts would turn -1 into the largest size_t and so
// lift the limit.
HttpServerDef transportOf(const ServiceConfig& config) {
  HttpServerDef def;
  def.ioThreads = static_cast<std::size_t>(config.ioThreads);
  def.handshakeThreads = static_cast<std::size_t>(config.handshakeThreads);
  def.workers = static_cast<std::size_t>(config.threads);
  def.workQueueLimit = static_cast<std::size_t>(config.workQueueLimit);
  def.connections.total = static_cast<std::size_t>(config.maxConnections);
  def.connections.perAddress = static_cast<std::size_t>(config.maxConnectionsPerAddress);
  def.connections.perNetwork = static_cast<std::size_t>(config.maxConnectionsPerNetwork);
  def.connections.reserved = static_cast<std::size_t>(config.reservedConnections);
  def.connections.fewPerAddress = static_cast<std::size_t>(config.fewConnectionsPerAddress);
  def.headerLimitBytes = config.headerLimitBytes;
  def.headerCountLimit = static_cast<std::size_t>(config.headerCountLimit);
  def.bodyLimitBytes = config.bodyLimitBytes;
  def.handshakeDeadline = std::chrono::milliseconds(config.handshakeDeadlineMs);
  def.requestDeadline = std::chrono::milliseconds(config.requestDeadlineMs);
  def.writeDeadline = std::chrono::milliseconds(config.writeDeadlineMs);
  def.proxyPeers = config.proxyProtocolFrom;
  return def;
}
}  // namespace

// The configuration, services, log and metrics are kept by reference and must outlive this object.
ApiServer::ApiServer(const ServiceConfig& config, AuthService& auth, ProfileService& profiles,
                     LeaderboardService& board, ServiceLog& log, ServiceMetrics& metrics,
                     const std::filesystem::path& cert, const std::filesystem::path& key)
    : config_(config), auth_(auth), profiles_(profiles), board_(board), log_(log), metrics_(metrics) {
  // respond looks routes up without a lock, on storage workers, so the table has to be complete
  // before the server can take a request.
  routes();
  HttpHandlers handlers{
      [this](const HttpRequest& req) { return respond(req); },
      [this](int status, const HttpRequest& req) { return refuse(status, req); },
      [this](std::chrono::steady_clock::duration waited) {
        metrics_.queueWait.observe({}, std::chrono::duration<double>(waited).count());
      },
      [this] { metrics_.rateLimited.add({"connections"}); }};
  // The handlers hold this pointer. server_ is declared after routes_ and is therefore destroyed
  // before it, so the transport goes while the table still exists.
  server_ = std::make_unique<HttpServer>(transportOf(config_), std::move(handlers), cert, key);
  // Both gauges dereference server_ whenever they are read, so they are registered after it is
  // built and may be read only while this object lives.
  metrics_.registry.gauge("petrun_storage_queue_depth", "Requests waiting for a storage worker.",
                          [this] { return static_cast<double>(server_->queuedRequests()); });
  metrics_.registry.gauge("petrun_open_connections", "Open client connections.",
                          [this] { return static_cast<double>(server_->limiter().open()); });
}

// Defined here because the header only declares HttpServer, and unique_ptr needs the complete type
// to delete it.
ApiServer::~ApiServer() = default;

void ApiServer::route(const char* method, const std::string& path, Handler handler) {
  // Keying by path first lets respond tell an unknown path (404) from a known one with the wrong
  // method (405). Registering the same pair again replaces the handler.
  routes_[path][method] = std::move(handler);
}

// Wraps the handler so that the token is resolved on each request before it runs; the handler
// receives the caller found there and never runs without one.
void ApiServer::gameRoute(const char* method, const std::string& path, GameHandler handler) {
  route(method, path, [this, handler = std::move(handler)](const Req& req) {
    const auto caller = auth_.gameCaller(req.header("x-access-token"));
    return caller ? handler(*caller, req) : ApiReply::invalidToken();
  });
}

void ApiServer::routes() {
  // The handlers below capture this helper by copy, since they outlive the call to routes.
  const auto client = [this](const Req& req) {
    return clientAddress(req.remoteAddress, req.header("X-Forwarded-For"), config_.trustedProxies);
  };
  route("POST", "/api/v2/auth/login", [this, client](const Req& req) { return auth_.login(req.params, client(req)); });
  route("POST", "/api/v2/auth/authenicate",
        [this, client](const Req& req) { return auth_.authenticate(req.params, client(req)); });
  route("POST", "/api/v2/auth/check", [this](const Req& req) { return auth_.check(req.params, bearerOf(req)); });
  route("POST", "/api/v2/auth/refresh", [this](const Req& req) { return auth_.refresh(req.params); });
  route("POST", "/api/v2/auth/logout", [this](const Req& req) { return auth_.logout(bearerOf(req)); });
  route("GET", "/api/v2/general/version", [this](const Req&) {
    nlohmann::json body = nlohmann::json::object();
    for (const auto& [platform, version] : config_.currentVersion) body[platform] = version;
    return ApiReply::json(body);
  });
  route("POST", "/api/v1/auth/login", [this](const Req& req) { return auth_.gameLogin(req.params, bearerOf(req)); });
  route("GET", "/api/v1/leaderboard-guest/getTop100", [this](const Req&) { return board_.guestTop(); });

  gameRoute("GET", "/api/v1/profile/getPlayerData", [this](const Caller& c, const Req&) { return profiles_.getPlayerData(c); });
  using Change = ApiReply (ProfileService::*)(const Caller&, const Form&, const RequestKey&);
  // These changes share one signature, so a single loop gives them the same token gate and key
  // check. A new change belongs in this table.
  const std::pair<const char*, Change> changes[] = {
      {"updatePlayerData", &ProfileService::updatePlayerData}, {"addPlayerCoins", &ProfileService::addPlayerCoins},
      {"addRun", &ProfileService::addRun},                     {"spendLife", &ProfileService::spendLife},
      {"usePowerUp", &ProfileService::usePowerUp},             {"buyItem", &ProfileService::buyItem},
      {"buyLives", &ProfileService::buyLives},
  };
  for (const auto& [name, change] : changes) {
    // The member pointer is copied into the handler because the array is gone once routes returns.
    gameRoute("POST", std::string("/api/v1/profile/") + name, [this, change = change](const Caller& c, const Req& req) {
      const auto key = requestKeyOf(req);
      return key ? (profiles_.*change)(c, req.params, *key) : ApiReply::refused({400, "ERR_FIELD", "Idempotency-Key"});
    });
  }
  gameRoute("GET", "/api/v1/leaderboard/getTop100", [this](const Caller& c, const Req&) { return board_.top(c); });
  gameRoute("POST", "/api/v1/rewards/updateUserRewards", [this](const Caller& c, const Req& req) {
    const auto key = requestKeyOf(req);
    if (!key) return ApiReply::refused({400, "ERR_FIELD", "Idempotency-Key"});
    Form body = req.params;
    // Removes each parsed "wallet" value, so the address reaches claimReward only as raw text. The
    // key was computed from the untouched fields before this.
    body.erase("wallet");
    return profiles_.claimReward(c, rawQueryValue(req, "wallet"), body, *key);
  });
}

void ApiServer::routeFolder(const std::string& prefix, std::function<ApiReply(const HttpRequest&)> handler) {
  // Folder handlers are registered without a method, so they are called for any method and must
  // check it themselves if it matters.
  folders_.emplace_back(prefix, std::move(handler));
}

const ApiServer::Handler* ApiServer::folderFor(const std::string& path) const {
  // Folders are tried in the order they were added, so a longer prefix must come before a shorter
  // one that covers it. The second test lets "/docs" match the prefix "/docs/". The returned
  // pointer stays good only while no folder is added.
  for (const auto& [prefix, handler] : folders_) {
    if (path.starts_with(prefix) || path + "/" == prefix) return &handler;
  }
  return nullptr;
}

ApiReply ApiServer::respond(const HttpRequest& req) {
  ApiReply reply;
  const auto path = routes_.find(req.path);
  const Handler* handler = nullptr;
  // Exact routes come before folders, and a known path with the wrong method ends in 405 without
  // trying them.
  if (path == routes_.end()) {
    handler = folderFor(req.path);
    if (handler == nullptr) reply = ApiReply::refused({404, errorCodeFor(404), ""});
  } else if (const auto method = path->second.find(req.method); method == path->second.end()) {
    reply = ApiReply::refused({405, errorCodeFor(405), ""});
  } else {
    handler = &method->second;
  }
  if (handler != nullptr) {
    // A standard exception becomes a 500 here, so the request is still recorded below. Its text
    // goes to the log only; the client sees just ERR_INTERNAL.
    try {
      reply = (*handler)(req);
    } catch (const std::exception& error) {
      log_.error(req.method + " " + ServiceLog::clipped(req.path) + " failed: " + error.what());
      reply = ApiReply::refused({500, "ERR_INTERNAL", ""});
    }
  }
  record(req, reply.status);
  return reply;
}

ApiReply ApiServer::refuse(int status, const HttpRequest& req) {
  // An oversize body is a client error like any other invalid field.
  const int answered = status == 413 ? 400 : status;
  record(req, answered);
  if (status == 503) metrics_.rateLimited.add({"busy"});
  // The code comes from the original status: a 413 is answered and recorded as 400 but still says
  // ERR_BODY_TOO_LARGE.
  return ApiReply::refused({answered, errorCodeFor(status), ""});
}

void ApiServer::record(const HttpRequest& req, int status) {
  // A request refused before its request line was read has no method or path.
  const std::string line = (req.method.empty() ? "- -" : ServiceLog::clipped(req.method) + " " + ServiceLog::clipped(req.path)) +
                           " " + std::to_string(status);
  // Client errors are logged with the resolved address; successes and server errors go to the
  // access log without it.
  if (status >= 400 && status < 500) {
    log_.clientError(clientAddress(req.remoteAddress, req.header("X-Forwarded-For"), config_.trustedProxies), line);
  } else {
    log_.access(line);
  }
  // Only the service's own routes name a series: any other path would let clients add series.
  const std::string route = routes_.contains(req.path) ? req.path : "unknown";
  metrics_.requests.add({route, std::to_string(status)});
  // A default time point means the arrival was never stamped, and subtracting it would record a
  // meaningless duration.
  if (req.arrived != std::chrono::steady_clock::time_point{}) {
    metrics_.duration.observe({route}, std::chrono::duration<double>(std::chrono::steady_clock::now() - req.arrived).count());
  }
  if (status == 429) metrics_.rateLimited.add({rateLimitKind(route)});
}

bool ApiServer::bind(const std::string& host, int port) { return server_->bind(host, port); }

int ApiServer::port() const { return server_->port(); }

bool ApiServer::serve() { return server_->serve(); }

bool ApiServer::running() const { return server_->running(); }

void ApiServer::stop() { server_->stop(); }

void ApiServer::drain(std::chrono::milliseconds within) { server_->drain(within); }

}  // namespace petrun::service
