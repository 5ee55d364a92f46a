#include "api/HttpServer.h"

#include <utility>  // before Asio: Boost 1.74 misses it under GCC 12

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <openssl/ssl.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>

#include "api/HttpListener.h"

namespace petrun::service {

namespace net = boost::asio;

namespace {
/// Key exchange groups offered, best first, whatever the system's OpenSSL configuration says.
constexpr const char* kGroups = "X25519:P-256";
/// TLS 1.3 ciphers, best first.
constexpr const char* kCiphers = "TLS_CHACHA20_POLY1305_SHA256:TLS_AES_128_GCM_SHA256:TLS_AES_256_GCM_SHA384";

/// False when the certificate or key cannot be used.
bool setUpTls(net::ssl::context& tls, const std::filesystem::path& cert, const std::filesystem::path& key) {
  try {
    tls.set_options(net::ssl::context::default_workarounds | net::ssl::context::no_compression);
    SSL_CTX* context = tls.native_handle();
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    // Record buffers only while bytes move: an idle connection keeps OpenSSL's state alone.
    SSL_CTX_set_mode(context, SSL_MODE_RELEASE_BUFFERS | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    // Resumption by session tickets alone (they hold the session, encrypted): no session is
    // kept in memory for a client that may never come back, and one ticket per handshake.
    SSL_CTX_set_session_cache_mode(context, SSL_SESS_CACHE_OFF);
    SSL_CTX_set_num_tickets(context, 1);
    // ChaCha20-Poly1305 first: of the TLS 1.3 ciphers its state per connection is the smallest.
    SSL_CTX_set_options(context, SSL_OP_CIPHER_SERVER_PREFERENCE);
    tls.use_certificate_chain_file(cert.string());
    tls.use_private_key_file(key.string(), net::ssl::context::pem);
    return SSL_CTX_set1_groups_list(context, kGroups) == 1 && SSL_CTX_set_ciphersuites(context, kCiphers) == 1 &&
           SSL_CTX_check_private_key(context) == 1;
  } catch (const boost::system::system_error&) {
    return false;
  }
}

/// The cores this process may run on.
std::size_t usableCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) != 0) return std::max(1U, std::thread::hardware_concurrency());
  return static_cast<std::size_t>(std::max(1, CPU_COUNT(&cores)));
}
}  // namespace

HttpServer::HttpServer(HttpServerDef def, HttpHandlers handlers, const std::filesystem::path& cert,
                       const std::filesystem::path& key)
    : def_(def),
      handlers_(std::move(handlers)),
      tls_(std::make_unique<net::ssl::context>(net::ssl::context::tls_server)),
      limiter_(def.connections),
      workers_(def.workers, def.workQueueLimit, "petrun-worker", handlers_.queueWaited),
      handshakes_(def.handshakeThreads > 0 ? def.handshakeThreads : usableCores(), def.connections.total,
                  "petrun-tls") {
  valid_ = setUpTls(*tls_, cert, key);
  for (std::size_t i = 0; i < std::max<std::size_t>(def_.ioThreads, 1); ++i) {
    connections_.push_back(std::make_unique<ConnectionSet>());
    loops_.push_back(std::make_unique<net::io_context>(1));
    listeners_.push_back(std::make_unique<HttpListener>(*loops_.back(), *this, *connections_.back()));
  }
}

HttpServer::~HttpServer() {
  stop();
  handshakes_.shutdown();
  workers_.shutdown();
}

bool HttpServer::bind(const std::string& host, int port) {
  if (!valid_) return false;
  try {
    net::ip::tcp::resolver resolver(*loops_.front());
    const auto found = resolver.resolve(host, std::to_string(port), net::ip::tcp::resolver::numeric_service);
    if (found.empty()) return false;
    net::ip::tcp::endpoint at = found.begin()->endpoint();
    if (at.port() != 0) HttpListener::ensureUnused(*loops_.front(), at);
    listeners_.front()->open(at);
    at.port(static_cast<unsigned short>(listeners_.front()->port()));  // port 0: the others join the chosen one
    for (std::size_t i = 1; i < listeners_.size(); ++i) listeners_[i]->open(at);
    port_ = at.port();
    return true;
  } catch (const boost::system::system_error&) {
    return false;
  }
}

bool HttpServer::serve() {
  if (port_ == 0) return false;
  for (auto& listener : listeners_) listener->start();
  // A loop runs until stop(), also while none of its connections waits on it (a drain has
  // closed its listener and its requests are with the workers).
  std::vector<net::executor_work_guard<net::io_context::executor_type>> busy;
  for (auto& loop : loops_) busy.push_back(net::make_work_guard(*loop));
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < loops_.size(); ++i) {
    threads.emplace_back([loop = loops_[i].get()] { loop->run(); });
    pthread_setname_np(threads.back().native_handle(), "petrun-io");
  }
  running_ = !stopped_;
  loops_.front()->run();
  for (std::thread& thread : threads) thread.join();
  running_ = false;
  handshakes_.shutdown();
  workers_.shutdown();
  return true;
}

void HttpServer::stop() {
  stopped_ = true;
  for (auto& loop : loops_) loop->stop();
}

void HttpServer::drain(std::chrono::milliseconds within) {
  const auto deadline = std::chrono::steady_clock::now() + within;
  for (std::size_t i = 0; i < loops_.size(); ++i) {
    net::post(*loops_[i], [this, i] {
      listeners_[i]->close();
      connections_[i]->drainAll();
    });
  }
  std::this_thread::sleep_until(std::min(deadline, std::chrono::steady_clock::now() + def_.drainedWait));
  for (std::size_t i = 0; i < loops_.size(); ++i) net::post(*loops_[i], [this, i] { connections_[i]->closeIdle(); });
  while (openSessions() > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  stop();
}

std::size_t HttpServer::openSessions() const {
  std::size_t open = 0;
  for (const auto& set : connections_) open += set->size();
  return open;
}

bool HttpServer::isProxy(const net::ip::address& peer) const {
  if (def_.proxyPeers.empty()) return false;
  const std::string text = peer.to_string();
  return std::find(def_.proxyPeers.begin(), def_.proxyPeers.end(), text) != def_.proxyPeers.end();
}

bool HttpServer::submit(HttpRequest request, std::function<void(ApiReply)> done) {
  return workers_.tryPost([this, request = std::move(request), done = std::move(done)] { done(handlers_.respond(request)); });
}

}  // namespace petrun::service
