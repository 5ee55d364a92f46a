#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "api/AuthService.h"
#include "api/LeaderboardService.h"
#include "api/ProfileService.h"
#include "core/ServiceLog.h"

namespace httplib {
class SSLServer;
struct Request;
struct Response;
}  // namespace httplib

namespace petrun::service {

/// The HTTPS front of the service: routes, the game-token gate, limits and error bodies.
///
/// Responsible for: mapping every route to its service call, answering "Invalid Token" on game
/// routes without a live game token, turning HTTP-level failures (oversize body, unknown route,
/// internal error) into JSON error codes, and one log line per request (method, path, status;
/// never a query, body or header).
class ApiServer {
 public:
  ApiServer(const ServiceConfig& config, AuthService& auth, ProfileService& profiles, LeaderboardService& board,
            ServiceLog& log, const std::filesystem::path& cert, const std::filesystem::path& key);
  ~ApiServer();
  ApiServer(const ApiServer&) = delete;
  ApiServer& operator=(const ApiServer&) = delete;

  /// Binds; false when the address cannot be used. Port 0 picks a free port (see port()).
  bool bind(const std::string& host, int port);
  int port() const { return port_; }
  /// Serves until stop(); returns false when serving failed.
  bool serve();
  bool running() const;
  void stop();

 private:
  void routes();
  using GameHandler = std::function<ApiReply(const Caller&, const httplib::Request&)>;
  void gameRoute(const char* method, const std::string& path, GameHandler handler);
  static void send(httplib::Response& res, const ApiReply& reply);

  const ServiceConfig& config_;
  AuthService& auth_;
  ProfileService& profiles_;
  LeaderboardService& board_;
  ServiceLog& log_;
  std::unique_ptr<httplib::SSLServer> server_;
  int port_ = 0;
};

}  // namespace petrun::service
