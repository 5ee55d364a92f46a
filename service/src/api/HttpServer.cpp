#include "api/HttpServer.h"

#include <utility>  // before Asio: Boost 1.74 misses it under GCC 12

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <openssl/ssl.h>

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
      limiter_(def.connections),
      workers_(def.workers, def.workQueueLimit) {
  valid_ = setUpTls(*tls_, cert, key);
  for (std::size_t i = 0; i < std::max<std::size_t>(def_.ioThreads, 1); ++i) {
    loops_.push_back(std::make_unique<net::io_context>(1));
    listeners_.push_back(std::make_unique<HttpListener>(*loops_.back(), *this));
  }
}

HttpServer::~HttpServer() {
  stop();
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
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < loops_.size(); ++i) threads.emplace_back([loop = loops_[i].get()] { loop->run(); });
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

bool HttpServer::submit(HttpRequest request, std::function<void(ApiReply)> done) {
  return workers_.tryPost([this, request = std::move(request), done = std::move(done)] { done(handlers_.respond(request)); });
}

}  // namespace petrun::service
