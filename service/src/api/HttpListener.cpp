#include "api/HttpListener.h"

#include <memory>

#include <boost/asio/socket_base.hpp>

#include "api/HttpServer.h"
#include "api/HttpSession.h"
#include "api/ProxyHandshake.h"

namespace petrun::service {

namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {
using ReusePort = net::detail::socket_option::boolean<SOL_SOCKET, SO_REUSEPORT>;
/// How long accepting rests after a failure such as running out of file descriptors.
constexpr auto kAcceptPause = std::chrono::milliseconds(50);
constexpr int kBacklog = 4096;
}  // namespace

HttpListener::HttpListener(net::io_context& loop, HttpServer& server, ConnectionSet& connections)
    : loop_(loop), server_(server), connections_(connections), acceptor_(loop), pause_(loop) {}

void HttpListener::open(const tcp::endpoint& at) {
  acceptor_.open(at.protocol());
  acceptor_.set_option(net::socket_base::reuse_address(true));
  acceptor_.set_option(ReusePort(true));
  acceptor_.bind(at);
  acceptor_.listen(kBacklog);
}

void HttpListener::ensureUnused(net::io_context& loop, const tcp::endpoint& at) {
  // Without SO_REUSEPORT the bind fails while any socket listens there; SO_REUSEADDR still lets
  // it take a port whose old connections linger in TIME_WAIT.
  tcp::acceptor probe(loop);
  probe.open(at.protocol());
  probe.set_option(net::socket_base::reuse_address(true));
  probe.bind(at);
}

void HttpListener::start() { net::post(loop_, [this] { accept(); }); }

void HttpListener::close() {
  boost::system::error_code ignored;
  acceptor_.close(ignored);
  pause_.cancel();
}

void HttpListener::accept() {
  acceptor_.async_accept(loop_, [this](boost::system::error_code error, tcp::socket socket) {
    if (error == net::error::operation_aborted || !acceptor_.is_open()) return;
    if (error) {
      pause_.expires_after(kAcceptPause);
      pause_.async_wait([this](boost::system::error_code waited) {
        if (!waited) accept();
      });
      return;
    }
    boost::system::error_code peerError;
    const auto peer = socket.remote_endpoint(peerError);
    if (!peerError && server_.isProxy(peer.address())) {
      // The balancer's header names the client, whose limits then apply.
      std::make_shared<ProxyHandshake>(std::move(socket), server_, connections_)->start();
    } else if (!peerError) {
      if (auto slot = server_.limiter().tryAcquire(peer.address().to_string())) {
        socket.set_option(tcp::no_delay(true), peerError);
        std::make_shared<HttpSession>(std::move(socket), server_, std::move(*slot), connections_)->start();
      } else {
        server_.connectionRefused();
      }
    }
    accept();  // a refused socket closes as it goes out of scope
  });
}

}  // namespace petrun::service
