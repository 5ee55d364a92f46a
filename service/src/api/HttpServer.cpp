/*
 * Runs a TLS server on one or more event loops, each with its own thread, listener and connection
 * set, all listeners sharing one port. bind() has to succeed before serve(), which runs the first
 * loop on the calling thread and returns after stop(). Requests pass through submit() to the
 * workers, which keeps handlers off the loops. drain() sleeps while the loops finish their
 * connections, so it must not be called from a loop's thread.
 */
#include "api/HttpServer.h"

#include <utility>  // before Asio: Boost 1.74 misses it under GCC 12

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <openssl/ssl.h>

#include <algorithm>

#include "api/HttpListener.h"

namespace petrun::service {

namespace net = boost::asio;

namespace {
/// Key exchange groups offered, best first, whatever the system's OpenSSL configuration says.
constexpr const char* kGroups = "X25519:P-256";

/// False when the certificate or key cannot be used.
bool setUpTls(net::ssl::context& tls, const std::filesystem::path& cert, const std::filesystem::path& key) {
  try {
    tls.set_options(net::ssl::context::default_workarounds | net::ssl::context::no_compression);
    SSL_CTX_set_min_proto_version(tls.native_handle(), TLS1_2_VERSION);
    tls.use_certificate_chain_file(cert.string());
    tls.use_private_key_file(key.string(), net::ssl::context::pem);
    // These OpenSSL calls report failure by return value, unlike the Asio calls above, which
    // throw. The last one checks that the private key belongs to the certificate.
    return SSL_CTX_set1_groups_list(tls.native_handle(), kGroups) == 1 &&
           SSL_CTX_check_private_key(tls.native_handle()) == 1;
  } catch (const boost::system::system_error&) {
    return false;
  }
}
}  // namespace

HttpServer::HttpServer(HttpServerDef def, HttpHandlers handlers, const std::filesystem::path& cert,
                       const std::filesystem::path& key)
    : def_(def),
      handlers_(std::move(handlers)),
      tls_(std::make_unique<net::ssl::context>(net::ssl::context::tls_server)),
      limiter_(def.maxConnections, def.maxConnectionsPerAddress),
      workers_(def.workers, def.workQueueLimit, handlers_.queueWaited) {
  // A bad certificate or key does not throw here; it makes bind() return false.
  valid_ = setUpTls(*tls_, cert, key);
  // At least one loop is made even for zero I/O threads, because bind() and serve() use the first.
  for (std::size_t i = 0; i < std::max<std::size_t>(def_.ioThreads, 1); ++i) {
    connections_.push_back(std::make_unique<ConnectionSet>());
    // The hint says that one thread runs the loop; posting to it from other threads, as drain()
    // does, remains allowed.
    loops_.push_back(std::make_unique<net::io_context>(1));
    listeners_.push_back(std::make_unique<HttpListener>(*loops_.back(), *this, *connections_.back()));
  }
}

HttpServer::~HttpServer() {
  stop();
  // Jobs reach handlers_ through `this`, so the workers end before any member is destroyed.
  // serve() may never have run to do it.
  workers_.shutdown();
}

bool HttpServer::bind(const std::string& host, int port) {
  if (!valid_) return false;
  try {
    net::ip::tcp::resolver resolver(*loops_.front());
    const auto found = resolver.resolve(host, std::to_string(port), net::ip::tcp::resolver::numeric_service);
    if (found.empty()) return false;
    net::ip::tcp::endpoint at = found.begin()->endpoint();
    // The probe has to come before the first open(), whose own socket would make it fail. With
    // port 0 the system picks a port, so there is nothing to probe.
    if (at.port() != 0) HttpListener::ensureUnused(*loops_.front(), at);
    listeners_.front()->open(at);
    at.port(static_cast<unsigned short>(listeners_.front()->port()));  // port 0: the others join the chosen one
    for (std::size_t i = 1; i < listeners_.size(); ++i) listeners_[i]->open(at);
    // Set only after every listener has opened; serve() refuses to run while it is 0.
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
  for (std::size_t i = 1; i < loops_.size(); ++i) threads.emplace_back([loop = loops_[i].get()] { loop->run(); });
  // If stop() came first, the loops are already stopped and run() returns at once, since nothing
  // restarts them.
  running_ = !stopped_;
  loops_.front()->run();
  for (std::thread& thread : threads) thread.join();
  running_ = false;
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
    // Listeners and connections may only be touched on their own loop, so the work is posted
    // there. A connection added after drainAll() is drained by the set itself.
    net::post(*loops_[i], [this, i] {
      listeners_[i]->close();
      connections_[i]->drainAll();
    });
  }
  // With `within` at 5 s and drainedWait at 1 s, connections still idle are closed after 1 s, and
  // the others have until 5 s to finish.
  std::this_thread::sleep_until(std::min(deadline, std::chrono::steady_clock::now() + def_.drainedWait));
  for (std::size_t i = 0; i < loops_.size(); ++i) net::post(*loops_[i], [this, i] { connections_[i]->closeIdle(); });
  while (openSessions() > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Reached when no session is left or the deadline has passed; sessions still open then are cut
  // off.
  stop();
}

std::size_t HttpServer::openSessions() const {
  std::size_t open = 0;
  // Each set is locked in turn, so the sum is not a picture of one instant.
  for (const auto& set : connections_) open += set->size();
  return open;
}

bool HttpServer::isProxy(const net::ip::address& peer) const {
  if (def_.proxyPeers.empty()) return false;
  // Peers are compared as text, so a configured entry must be spelled as to_string() writes it; an
  // IPv6 entry with extra leading zeros would not match.
  const std::string text = peer.to_string();
  return std::find(def_.proxyPeers.begin(), def_.proxyPeers.end(), text) != def_.proxyPeers.end();
}

bool HttpServer::submit(HttpRequest request, std::function<void(ApiReply)> done) {
  // `done` is called by the job itself, right after the handler and not on the session's loop. The
  // result is tryPost()'s answer.
  return workers_.tryPost([this, request = std::move(request), done = std::move(done)] { done(handlers_.respond(request)); });
}

}  // namespace petrun::service
