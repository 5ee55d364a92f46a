#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "api/AuthService.h"
#include "api/HttpRequest.h"
#include "api/LeaderboardService.h"
#include "api/ProfileService.h"
#include "core/ServiceLog.h"
#include "ops/ServiceMetrics.h"

namespace petrun::service {

class HttpServer;

/// The HTTPS front of the service: routes, the game-token gate, limits and error bodies.
///
/// Responsible for: mapping every route to its service call, answering "Invalid Token" on game
/// routes without a live game token, turning HTTP-level failures (oversize body or head, unknown
/// route, busy workers, internal error) into JSON error codes, and one log line and the
/// metrics per request (method, path, status; never a query, body or header); it adds the
/// transport's gauges (open connections, queued requests) to the metrics. The transport is
/// HttpServer's.
class ApiServer {
 public:
  ApiServer(const ServiceConfig& config, AuthService& auth, ProfileService& profiles, LeaderboardService& board,
            ServiceLog& log, ServiceMetrics& metrics, const std::filesystem::path& cert,
            const std::filesystem::path& key);
  ~ApiServer();
  ApiServer(const ApiServer&) = delete;
  ApiServer& operator=(const ApiServer&) = delete;

  /// Binds; false when the address or the certificate cannot be used. Port 0 picks a free port (see port()).
  bool bind(const std::string& host, int port);
  int port() const;
  /// Serves until stop(); returns false when serving failed.
  bool serve();
  bool running() const;
  void stop();
  /// Stops gently (see HttpServer::drain); from any thread but the server's.
  void drain(std::chrono::milliseconds within);

 private:
  using Req = HttpRequest;
  /// Runs on a storage worker; may block.
  using Handler = std::function<ApiReply(const HttpRequest&)>;
  using GameHandler = std::function<ApiReply(const Caller&, const HttpRequest&)>;

  void routes();
  void route(const char* method, const std::string& path, Handler handler);
  void gameRoute(const char* method, const std::string& path, GameHandler handler);
  ApiReply respond(const HttpRequest& req);
  ApiReply refuse(int status, const HttpRequest& req);
  /// The log line and the metrics of an answered request.
  void record(const HttpRequest& req, int status);

  const ServiceConfig& config_;
  AuthService& auth_;
  ProfileService& profiles_;
  LeaderboardService& board_;
  ServiceLog& log_;
  ServiceMetrics& metrics_;
  std::map<std::string, std::map<std::string, Handler>> routes_;  ///< path, then method
  std::unique_ptr<HttpServer> server_;
};

}  // namespace petrun::service
