#pragma once

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/TestCertificate.h"

namespace petrun::test {

/// What the peer does with a request (or, for `ClosedOnAccept`, with a connection).
enum class Misbehaviour {
  Good,            ///< forwards the request to the upstream service and passes its reply back
  ClosedOnAccept,  ///< closes every connection right after accepting it, before TLS (every route only)
  Dropped,         ///< reads the request, then closes the connection without a reply
  LostReply,       ///< forwards the request to the upstream service, then closes without its reply
  Slow,            ///< replies as Good, but only after `delay` (cut short when the peer stops)
  Late,            ///< forwards at once and holds the service's reply back for `delay`
  Garbage,         ///< 200 with bytes that are not JSON (control characters and invalid UTF-8)
  Truncated,       ///< 200 announcing a longer body than it sends, then closes
  Oversized,       ///< 200 with a body of `oversizedBytes` (an unterminated JSON array)
  Reply,           ///< replies `status` with `body`: wrong types, missing members, 500, 502, 401 ...
};

/// How one route (or every route) misbehaves; `fromRequest` lets the first requests through.
struct Behaviour {
  Behaviour() = default;
  Behaviour(Misbehaviour kind, int status = 200, std::string body = {}, std::chrono::milliseconds delay = {})
      : kind(kind), status(status), body(std::move(body)), delay(delay) {}

  Misbehaviour kind = Misbehaviour::Good;
  int status = 200;
  std::string body;
  std::chrono::milliseconds delay{0};
  /// The misbehaviour starts with this request to the route (1: the first); earlier ones are Good.
  int fromRequest = 1;
  /// The last request to the route that misbehaves; later ones are Good (0: no end).
  int throughRequest = 0;
};

/// A loopback HTTPS peer in front of a real service that misbehaves on command.
///
/// Responsible for accepting TLS connections on 127.0.0.1 (a free port) with the test
/// certificate, so a game that pins that certificate's key talks to it as to the service;
/// reading HTTP/1.1 requests (keep-alive); forwarding them to the upstream service, or
/// misbehaving per route (the request path without its query) or for every route; refusing
/// connections altogether once `stopListening` was called; and recording the paths asked for.
/// Every connection runs on a thread of its own; stopping the peer cuts every wait short and
/// joins them, so a test never waits for a slow reply.
class HostileHttpsPeer {
 public:
  static constexpr std::size_t oversizedBytes = 8u << 20;

  /// `upstreamPort`: the real service on 127.0.0.1 (its certificate is not checked).
  HostileHttpsPeer(const TestCertificate& certificate, int upstreamPort) : upstreamPort_(upstreamPort) {
    ::signal(SIGPIPE, SIG_IGN);  // a write to a connection the game has closed fails instead
    context_ = SSL_CTX_new(TLS_server_method());
    if (!context_ || SSL_CTX_use_certificate(context_, certificate.cert()) != 1 ||
        SSL_CTX_use_PrivateKey(context_, certificate.key()) != 1) {
      throw std::runtime_error("cannot set up the peer's TLS");
    }
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 64) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("cannot listen on loopback");
    }
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
  }
  ~HostileHttpsPeer() { stop(); }
  HostileHttpsPeer(const HostileHttpsPeer&) = delete;
  HostileHttpsPeer& operator=(const HostileHttpsPeer&) = delete;

  /// Misbehaves on requests to `path` (e.g. "/api/v1/profile/getPlayerData").
  void misbehave(const std::string& path, Behaviour behaviour) {
    const std::lock_guard lock(mutex_);
    routes_[path] = std::move(behaviour);
  }
  /// Misbehaves on every route that has no behaviour of its own.
  void misbehaveEverywhere(Behaviour behaviour) {
    const std::lock_guard lock(mutex_);
    everywhere_ = std::move(behaviour);
  }
  /// Closes the listening socket: from now on a connection is refused (nothing listening).
  void stopListening() {
    const int listener = listener_.exchange(-1);
    if (listener >= 0) {
      ::shutdown(listener, SHUT_RDWR);
      ::close(listener);
    }
  }

  void stop() {
    {
      const std::lock_guard lock(mutex_);
      if (stopping_) return;
      stopping_ = true;
      for (int connection : open_) ::shutdown(connection, SHUT_RDWR);
    }
    wake_.notify_all();
    stopListening();
    if (acceptor_.joinable()) acceptor_.join();
    std::vector<std::thread> connections;
    {
      const std::lock_guard lock(mutex_);
      connections.swap(connections_);
    }
    for (auto& connection : connections) connection.join();
    SSL_CTX_free(context_);
    context_ = nullptr;
  }

  int port() const { return port_; }
  std::string url(const std::string& path = "") const { return "https://127.0.0.1:" + std::to_string(port_) + path; }

  /// The paths asked for so far, in order of arrival.
  std::vector<std::string> requestedPaths() const {
    const std::lock_guard lock(mutex_);
    return requested_;
  }
  int requestsTo(const std::string& path) const {
    const auto paths = requestedPaths();
    return static_cast<int>(std::count(paths.begin(), paths.end(), path));
  }

 private:
  struct Request {
    std::string method;
    std::string target;  ///< path and query
    std::string path;
    httplib::Headers headers;
    std::string body;
  };

  void acceptLoop() {
    for (;;) {
      const int listener = listener_.load();
      if (listener < 0) return;
      const int connection = ::accept(listener, nullptr, nullptr);
      if (connection < 0) return;
      const std::lock_guard lock(mutex_);
      if (stopping_ || everywhere_.kind == Misbehaviour::ClosedOnAccept) {
        ::close(connection);
        continue;
      }
      open_.insert(connection);
      connections_.emplace_back([this, connection] { serve(connection); });
    }
  }

  void serve(int connection) {
    const int on = 1;
    ::setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    SSL* ssl = SSL_new(context_);
    SSL_set_fd(ssl, connection);
    if (SSL_accept(ssl) == 1) {
      std::string buffer;
      while (auto request = readRequest(ssl, buffer)) {
        if (!answer(ssl, *request)) break;
      }
    }
    SSL_shutdown(ssl);
    SSL_free(ssl);
    {
      const std::lock_guard lock(mutex_);
      open_.erase(connection);
    }
    ::close(connection);
  }

  static std::optional<Request> readRequest(SSL* ssl, std::string& buffer) {
    const auto fill = [&] {
      char chunk[16384];
      const int got = SSL_read(ssl, chunk, sizeof chunk);
      if (got <= 0) return false;
      buffer.append(chunk, static_cast<std::size_t>(got));
      return true;
    };
    std::size_t headEnd;
    while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
      if (buffer.size() > 65536 || !fill()) return std::nullopt;
    }
    Request request;
    const std::string head = buffer.substr(0, headEnd);
    std::size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const std::size_t space1 = requestLine.find(' ');
    const std::size_t space2 = requestLine.find(' ', space1 + 1);
    if (space1 == std::string::npos || space2 == std::string::npos) return std::nullopt;
    request.method = requestLine.substr(0, space1);
    request.target = requestLine.substr(space1 + 1, space2 - space1 - 1);
    request.path = request.target.substr(0, request.target.find('?'));
    std::size_t contentLength = 0;
    while (lineEnd != std::string::npos && lineEnd < head.size()) {
      const std::size_t next = head.find("\r\n", lineEnd + 2);
      const std::string line = head.substr(lineEnd + 2, (next == std::string::npos ? head.size() : next) - lineEnd - 2);
      const std::size_t colon = line.find(':');
      if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        if (name == "content-length") contentLength = std::strtoul(value.c_str(), nullptr, 10);
        request.headers.emplace(name, value);
      }
      lineEnd = next;
    }
    buffer.erase(0, headEnd + 4);
    while (buffer.size() < contentLength) {
      if (!fill()) return std::nullopt;
    }
    request.body = buffer.substr(0, contentLength);
    buffer.erase(0, contentLength);
    return request;
  }

  Behaviour behaviourFor(const std::string& path) {
    const std::lock_guard lock(mutex_);
    requested_.push_back(path);
    const auto it = routes_.find(path);
    Behaviour behaviour = it != routes_.end() ? it->second : everywhere_;
    const int seen = static_cast<int>(std::count(requested_.begin(), requested_.end(), path));
    if (seen < behaviour.fromRequest || (behaviour.throughRequest > 0 && seen > behaviour.throughRequest)) {
      behaviour.kind = Misbehaviour::Good;
    }
    return behaviour;
  }

  /// Answers one request; false when the connection is to be closed.
  bool answer(SSL* ssl, const Request& request) {
    const Behaviour behaviour = behaviourFor(request.path);
    switch (behaviour.kind) {
      case Misbehaviour::ClosedOnAccept:
      case Misbehaviour::Dropped:
        return false;
      case Misbehaviour::LostReply:
        (void)upstream(request);
        return false;
      case Misbehaviour::Late:
        return forward(ssl, request, behaviour.delay);
      case Misbehaviour::Slow: {
        std::unique_lock lock(mutex_);
        if (wake_.wait_for(lock, behaviour.delay, [this] { return stopping_; })) return false;
        break;
      }
      case Misbehaviour::Garbage: {
        static constexpr char garbage[] = "\x01\x02{{not json\xff\xfe\x00 <html>]]]\"\\";
        return send(ssl, 200, std::string(garbage, sizeof garbage - 1), "application/json");
      }
      case Misbehaviour::Truncated: {
        const std::string part = R"({"message":"Success","data":{"coins":"12)";
        const std::string headers = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                    std::to_string(part.size() + 4096) + "\r\n\r\n";
        write(ssl, headers + part);
        return false;
      }
      case Misbehaviour::Oversized: {
        std::string body = "[";
        while (body.size() < oversizedBytes) body += R"({"name":"Row","distance":1.5,"coins":"7"},)";
        return send(ssl, 200, body, "application/json");
      }
      case Misbehaviour::Reply:
        return send(ssl, behaviour.status, behaviour.body, "application/json");
      case Misbehaviour::Good:
        break;
    }
    return forward(ssl, request);
  }

  /// Passes the request on and its reply back, `hold` later.
  bool forward(SSL* ssl, const Request& request, std::chrono::milliseconds hold = {}) {
    const httplib::Result result = upstream(request);
    if (!result) return false;
    if (hold.count() > 0) {
      std::unique_lock lock(mutex_);
      if (wake_.wait_for(lock, hold, [this] { return stopping_; })) return false;
    }
    return send(ssl, result->status, result->body, result->get_header_value("Content-Type"));
  }

  /// The upstream service's reply to the request.
  httplib::Result upstream(const Request& request) {
    httplib::SSLClient client("127.0.0.1", upstreamPort_);
    client.enable_server_certificate_verification(false);
    client.set_read_timeout(std::chrono::seconds(15));
    httplib::Headers headers;
    for (const auto& [name, value] : request.headers) {
      if (name == "authorization" || name == "x-access-token" || name == "idempotency-key") headers.emplace(name, value);
    }
    const auto it = request.headers.find("content-type");
    const std::string contentType = it == request.headers.end() ? "application/x-www-form-urlencoded" : it->second;
    return request.method == "GET"      ? client.Get(request.target, headers)
           : request.method == "DELETE" ? client.Delete(request.target, headers)
                                        : client.Post(request.target, headers, request.body, contentType);
  }

  static bool send(SSL* ssl, int status, const std::string& body, const std::string& contentType) {
    return write(ssl, "HTTP/1.1 " + std::to_string(status) + " Status\r\nContent-Type: " + contentType +
                          "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
  }
  static bool write(SSL* ssl, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const int put = SSL_write(ssl, bytes.data() + sent, static_cast<int>(std::min<std::size_t>(bytes.size() - sent, 1 << 20)));
      if (put <= 0) return false;
      sent += static_cast<std::size_t>(put);
    }
    return true;
  }

  int upstreamPort_;
  SSL_CTX* context_ = nullptr;
  std::atomic<int> listener_{-1};
  int port_ = 0;
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::set<int> open_;
  std::vector<std::thread> connections_;
  std::map<std::string, Behaviour> routes_;
  Behaviour everywhere_;
  std::vector<std::string> requested_;
};

}  // namespace petrun::test
