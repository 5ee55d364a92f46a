#include "api/ApiServer.h"

#include <httplib.h>

#include "api/GrowingThreadPool.h"
#include "core/ClientAddress.h"

namespace petrun::service {

namespace {
/// The wait for the next bytes of a handshake or request, and for a slow reader of a reply.
constexpr time_t kIoTimeoutSeconds = 5;
/// How long a connection may sit idle between requests.
constexpr time_t kKeepAliveSeconds = 2;
constexpr std::size_t kKeepAliveRequests = 1'000'000;  ///< a new TLS handshake every few requests is costly

std::string bearerOf(const httplib::Request& req) {
  const std::string header = req.get_header_value("Authorization");
  constexpr std::string_view kPrefix = "Bearer ";
  return header.starts_with(kPrefix) ? header.substr(kPrefix.size()) : std::string();
}

/// The value of one query parameter exactly as it was sent: the game appends an e-mail address
/// unescaped, and both "+" and "%" are letters of an address.
std::string rawQueryValue(const httplib::Request& req, std::string_view key) {
  const auto query = req.target.find('?');
  if (query == std::string::npos) return {};
  std::string_view rest = std::string_view(req.target).substr(query + 1);
  while (!rest.empty()) {
    const auto amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    const auto eq = pair.find('=');
    if (pair.substr(0, eq) == key && eq != std::string_view::npos) {
      return std::string(pair.substr(eq + 1));
    }
    if (amp == std::string_view::npos) break;
    rest = rest.substr(amp + 1);
  }
  return {};
}

std::string errorCodeFor(int status) {
  switch (status) {
    case 400: return "ERR_BAD_REQUEST";
    case 404: return "ERR_NOT_FOUND";
    case 405: return "ERR_METHOD";
    case 413: return "ERR_BODY_TOO_LARGE";
    case 414: return "ERR_URI_TOO_LONG";
    default: return "ERR_HTTP";
  }
}
}  // namespace

ApiServer::ApiServer(const ServiceConfig& config, AuthService& auth, ProfileService& profiles,
                     LeaderboardService& board, ServiceLog& log, const std::filesystem::path& cert,
                     const std::filesystem::path& key)
    : config_(config), auth_(auth), profiles_(profiles), board_(board), log_(log),
      server_(std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str())) {
  const ThreadPoolDef threads{static_cast<std::size_t>(config_.threads), static_cast<std::size_t>(config_.maxThreads)};
  server_->new_task_queue = [threads] { return new GrowingThreadPool(threads); };
  server_->set_tcp_nodelay(true);
  server_->set_keep_alive_max_count(kKeepAliveRequests);
  server_->set_payload_max_length(config_.bodyLimitBytes);
  server_->set_read_timeout(kIoTimeoutSeconds);
  server_->set_write_timeout(kIoTimeoutSeconds);
  server_->set_keep_alive_timeout(kKeepAliveSeconds);
  server_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    // An oversize body is a client error like any other invalid field.
    const int status = res.status == 413 ? 400 : res.status;
    send(res, ApiReply::refused({status, errorCodeFor(res.status), ""}));
  });
  server_->set_exception_handler([this](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
    std::string what = "unknown";
    try {
      std::rethrow_exception(ep);
    } catch (const std::exception& error) {
      what = error.what();
    } catch (...) {
    }
    log_.error(req.method + " " + req.path + " failed: " + what);
    send(res, ApiReply::refused({500, "ERR_INTERNAL", ""}));
  });
  server_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    log_.access(req.method + " " + req.path + " " + std::to_string(res.status));
  });
  routes();
}

ApiServer::~ApiServer() = default;

void ApiServer::send(httplib::Response& res, const ApiReply& reply) {
  res.status = reply.status;
  res.set_content(reply.body, reply.contentType.c_str());
}

void ApiServer::gameRoute(const char* method, const std::string& path, GameHandler handler) {
  auto guarded = [this, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
    const auto caller = auth_.gameCaller(req.get_header_value("x-access-token"));
    send(res, caller ? handler(*caller, req) : ApiReply::invalidToken());
  };
  if (std::string_view(method) == "GET") server_->Get(path, guarded);
  else server_->Post(path, guarded);
}

void ApiServer::routes() {
  using Req = httplib::Request;
  using Res = httplib::Response;
  const auto client = [this](const Req& req) {
    return clientAddress(req.remote_addr, req.get_header_value("X-Forwarded-For"), config_.trustedProxies);
  };
  server_->Post("/api/v2/auth/login", [this, client](const Req& req, Res& res) { send(res, auth_.login(req.params, client(req))); });
  server_->Post("/api/v2/auth/authenicate",
                [this, client](const Req& req, Res& res) { send(res, auth_.authenticate(req.params, client(req))); });
  server_->Post("/api/v2/auth/check", [this](const Req& req, Res& res) { send(res, auth_.check(req.params, bearerOf(req))); });
  server_->Post("/api/v2/auth/refresh", [this](const Req& req, Res& res) { send(res, auth_.refresh(req.params)); });
  server_->Post("/api/v2/auth/logout", [this](const Req& req, Res& res) { send(res, auth_.logout(bearerOf(req))); });
  server_->Get("/api/v2/general/version", [this](const Req&, Res& res) {
    nlohmann::json body = nlohmann::json::object();
    for (const auto& [platform, version] : config_.currentVersion) body[platform] = version;
    send(res, ApiReply::json(body));
  });
  server_->Post("/api/v1/auth/login", [this](const Req& req, Res& res) { send(res, auth_.gameLogin(req.params, bearerOf(req))); });
  server_->Get("/api/v1/leaderboard-guest/getTop100", [this](const Req&, Res& res) { send(res, board_.guestTop()); });

  gameRoute("GET", "/api/v1/profile/getPlayerData", [this](const Caller& c, const Req&) { return profiles_.getPlayerData(c); });
  gameRoute("POST", "/api/v1/profile/updatePlayerData",
            [this](const Caller& c, const Req& req) { return profiles_.updatePlayerData(c, req.params); });
  gameRoute("POST", "/api/v1/profile/addPlayerCoins",
            [this](const Caller& c, const Req& req) { return profiles_.addPlayerCoins(c, req.params); });
  gameRoute("POST", "/api/v1/profile/addRun", [this](const Caller& c, const Req& req) { return profiles_.addRun(c, req.params); });
  gameRoute("GET", "/api/v1/leaderboard/getTop100", [this](const Caller& c, const Req&) { return board_.top(c); });
  gameRoute("POST", "/api/v1/rewards/updateUserRewards", [this](const Caller& c, const Req& req) {
    Form body = req.params;
    body.erase("wallet");
    return profiles_.claimReward(c, rawQueryValue(req, "wallet"), body);
  });
}

bool ApiServer::bind(const std::string& host, int port) {
  if (!server_->is_valid()) return false;
  if (port == 0) {
    port_ = server_->bind_to_any_port(host);
    return port_ > 0;
  }
  port_ = port;
  return server_->bind_to_port(host, port);
}

bool ApiServer::serve() { return server_->listen_after_bind(); }

bool ApiServer::running() const { return server_->is_running(); }

void ApiServer::stop() { server_->stop(); }

}  // namespace petrun::service
