#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "api/ApiReply.h"

namespace boost::asio {
class io_context;
}

namespace petrun::service {

/// What the admin listener answers: a GET of the path gets the reply. Called on the listener's
/// thread: must not block (no database work).
using AdminRoutes = std::map<std::string, std::function<ApiReply()>>;

/// The operators' plain-HTTP listener (metrics, health), apart from the players' HTTPS port.
///
/// Responsible for: serving GET and HEAD of its routes on one thread of its own, 404 for any
/// other path and 405 for other methods, small bounded requests (no body, an 8 KiB head read
/// within 5 s), keep-alive for scrapers, and a clean stop.
class AdminListener {
 public:
  explicit AdminListener(AdminRoutes routes);
  ~AdminListener();
  AdminListener(const AdminListener&) = delete;
  AdminListener& operator=(const AdminListener&) = delete;

  /// Opens the listening socket; false when the address cannot be used. Port 0 picks a free port.
  bool bind(const std::string& host, int port);
  int port() const { return port_; }
  /// Serves on the listener's own thread until stop().
  void start();
  void stop();

 private:
  class Connection;
  void accept();

  AdminRoutes routes_;
  std::unique_ptr<boost::asio::io_context> loop_;
  struct Acceptor;
  std::unique_ptr<Acceptor> acceptor_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace petrun::service
