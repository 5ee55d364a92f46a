#pragma once

#include <httplib.h>

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/TestCertificate.h"

namespace petrun::test {

/// A real HTTPS server on 127.0.0.1 (a free port) with scripted replies per path.
///
/// Every request is recorded. A path answers with its queued replies in order and then keeps
/// answering with the last one; a path with no script answers 404 "no script". Handlers run on
/// the server's threads; the script and the record are guarded by a mutex.
class LoopbackHttpsServer {
 public:
  struct Reply {
    int status = 200;
    std::string body;
    std::chrono::milliseconds delay{0};
  };
  struct Recorded {
    std::string method;
    std::string path;    ///< without the query
    std::string target;  ///< path and query as sent
    std::string body;
    httplib::Headers headers;
    httplib::Params params;  ///< query parameters, or form fields of a POST

    std::string header(const std::string& name) const {
      const auto it = headers.find(name);
      return it == headers.end() ? std::string() : it->second;
    }
    std::string param(const std::string& name) const {
      const auto it = params.find(name);
      return it == params.end() ? std::string("<absent>") : it->second;
    }
  };

  /// `threads`: requests served at once (a keep-alive connection holds its thread while open).
  explicit LoopbackHttpsServer(const TestCertificate& certificate, std::size_t threads = 8)
      : server_(certificate.cert(), certificate.key()) {
    server_.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server_.set_tcp_nodelay(true);
    server_.set_keep_alive_max_count(1000);
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) { handle(request, response); };
    server_.Get(".*", handler);
    server_.Post(".*", handler);
    server_.Delete(".*", handler);
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("cannot bind the loopback server");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackHttpsServer() { stop(); }
  LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
  LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;

  void stop() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }

  void script(const std::string& path, std::vector<Reply> replies) {
    const std::lock_guard lock(mutex_);
    scripts_[path] = std::deque<Reply>(replies.begin(), replies.end());
  }
  void script(const std::string& path, int status, std::string body) { script(path, {Reply{status, std::move(body)}}); }

  int port() const { return port_; }
  /// "https://127.0.0.1:PORT" followed by the path, which starts with "/".
  /// Limits the TLS key exchange groups the server accepts (OpenSSL names such as "X25519").
  void setKeyExchangeGroups(const char* groups) { SSL_CTX_set1_groups_list(server_.ssl_context(), groups); }
  std::string url(const std::string& path = "") const { return "https://127.0.0.1:" + std::to_string(port_) + path; }

  std::vector<Recorded> requests() const {
    const std::lock_guard lock(mutex_);
    return recorded_;
  }
  std::vector<Recorded> requestsTo(const std::string& path) const {
    std::vector<Recorded> out;
    for (const auto& r : requests()) {
      if (r.path == path) out.push_back(r);
    }
    return out;
  }

 private:
  void handle(const httplib::Request& request, httplib::Response& response) {
    Reply reply{404, "no script", {}};
    {
      const std::lock_guard lock(mutex_);
      recorded_.push_back({request.method, request.path, request.target, request.body, request.headers, request.params});
      const auto it = scripts_.find(request.path);
      if (it != scripts_.end() && !it->second.empty()) {
        reply = it->second.front();
        if (it->second.size() > 1) it->second.pop_front();
      }
    }
    if (reply.delay.count() > 0) std::this_thread::sleep_for(reply.delay);
    response.status = reply.status;
    response.set_content(reply.body, "text/plain");
  }

  httplib::SSLServer server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::map<std::string, std::deque<Reply>> scripts_;
  std::vector<Recorded> recorded_;
};

}  // namespace petrun::test
