#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "api/ApiReply.h"
#include "api/ConnectionDrain.h"
#include "api/ConnectionLimiter.h"
#include "api/HttpRequest.h"
#include "api/WorkPool.h"

namespace boost::asio {
class io_context;
namespace ip {
class address;
}
namespace ssl {
class context;
}
}  // namespace boost::asio

namespace petrun::service {

class HttpListener;

/// Sizes, bounds and deadlines of the HTTPS transport.
struct HttpServerDef {
  std::size_t ioThreads = 4;
  std::size_t workers = 64;
  std::size_t workQueueLimit = 4096;
  std::size_t maxConnections = 16'000;
  std::size_t maxConnectionsPerAddress = 256;
  std::size_t headerLimitBytes = 8 * 1024;
  std::size_t headerCountLimit = 64;
  std::size_t bodyLimitBytes = 16 * 1024;
  std::chrono::milliseconds handshakeDeadline{5'000};
  std::chrono::milliseconds requestDeadline{10'000};
  std::chrono::milliseconds writeDeadline{10'000};
  /// Load balancers whose connections start with a PROXY protocol header naming the client
  /// (required from them, never believed from anyone else).
  std::vector<std::string> proxyPeers;
  /// While draining: how long a connection may take to send its next request before it is closed.
  std::chrono::milliseconds drainedWait{250};
};

/// What the server does with requests; both are called from several threads at once.
struct HttpHandlers {
  /// Answers a whole request. Runs on a worker thread; may block on storage.
  std::function<ApiReply(const HttpRequest&)> respond;
  /// Answers a request the transport refused (400, 413, 431, 503). Runs on an I/O thread and
  /// must not block; `request` holds what was read of it (maybe only the address).
  std::function<ApiReply(int status, const HttpRequest& request)> refuse;
  /// Told, on a worker, how long a request waited for it; may be empty.
  WorkPool::WaitObserver queueWaited;
  /// Told, on an I/O thread, of a connection closed at once by a connection limit; may be empty.
  std::function<void()> connectionRefused;
};

/// An event-driven HTTPS/1.1 server: a fixed set of I/O threads, each with its own event loop
/// and its own listening socket on the shared port (SO_REUSEPORT), and a bounded pool of
/// workers that run the handlers.
///
/// Responsible for: TLS (1.2 and later, X25519 then P-256 key exchange), reading each request
/// within one deadline for its head and body, the limits on header bytes, header count, body
/// size and open connections (in total and per address), keep-alive, handing whole requests to
/// the workers and their replies back to the connection, and a clean stop.
class HttpServer {
 public:
  /// Loads the certificate chain and key (PEM); see valid().
  HttpServer(HttpServerDef def, HttpHandlers handlers, const std::filesystem::path& cert,
             const std::filesystem::path& key);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  /// False when the certificate or key could not be loaded.
  bool valid() const { return valid_; }
  /// Opens the listening sockets; false when the address cannot be used. Port 0 picks a free port.
  bool bind(const std::string& host, int port);
  int port() const { return port_; }
  /// Serves on ioThreads threads (the caller's among them) until stop(); false when not bound.
  bool serve();
  bool running() const { return running_; }
  /// Safe from any thread, also before serve().
  void stop();
  /// Stops gently, from any thread but the loops': accepts no more connections, answers the
  /// requests under way and any that arrive on an open connection within `drainedWait`, each
  /// with "Connection: close", closes the connections that wait for a request after that, and
  /// returns once every connection has ended or `within` has passed (the rest are cut); then
  /// serve() returns.
  void drain(std::chrono::milliseconds within);
  /// Connections open now (after their handshake started).
  std::size_t openSessions() const;
  bool isProxy(const boost::asio::ip::address& peer) const;

  // Used by the connections.
  const HttpServerDef& def() const { return def_; }
  boost::asio::ssl::context& tls() { return *tls_; }
  ConnectionLimiter& limiter() { return limiter_; }
  /// Requests waiting for a worker now.
  std::size_t queuedRequests() const { return workers_.queued(); }
  void connectionRefused() const {
    if (handlers_.connectionRefused) handlers_.connectionRefused();
  }
  /// Runs `respond` for the request on a worker and hands the reply to `done` there; false
  /// when the workers' queue is full.
  bool submit(HttpRequest request, std::function<void(ApiReply)> done);
  ApiReply refuse(int status, const HttpRequest& request) const { return handlers_.refuse(status, request); }

 private:
  const HttpServerDef def_;
  const HttpHandlers handlers_;
  std::unique_ptr<boost::asio::ssl::context> tls_;
  bool valid_ = false;
  ConnectionLimiter limiter_;
  /// One per loop; before the loops, so that connections destroyed with a loop can leave theirs.
  std::vector<std::unique_ptr<ConnectionSet>> connections_;
  std::vector<std::unique_ptr<boost::asio::io_context>> loops_;
  std::vector<std::unique_ptr<HttpListener>> listeners_;
  WorkPool workers_;  ///< after the loops: stopped and destroyed before them
  int port_ = 0;
  std::atomic<bool> stopped_ = false;
  std::atomic<bool> running_ = false;
};

}  // namespace petrun::service
