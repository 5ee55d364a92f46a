#pragma once

#include <utility>  // before Asio: Boost 1.74 misses it under GCC 12

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

namespace petrun::service {

class ConnectionSet;
class HttpServer;

/// One I/O thread's listening socket on the shared port.
///
/// Responsible for: accepting connections on its own event loop, closing at once those the
/// connection limits refuse, starting a connection for the others (after their PROXY header
/// when they come from a configured load balancer), and pausing briefly when accepting fails
/// (out of file descriptors) instead of spinning.
class HttpListener {
 public:
  /// Its connections are kept in `connections`, on the same loop.
  HttpListener(boost::asio::io_context& loop, HttpServer& server, ConnectionSet& connections);

  /// Binds with SO_REUSEPORT so that every I/O thread's listener shares the port; throws on failure.
  void open(const boost::asio::ip::tcp::endpoint& at);
  /// Throws when another socket, of this process or another, already listens at `at`: a socket
  /// with SO_REUSEPORT would silently share the port with it (a second service started by the
  /// same user) instead of failing.
  static void ensureUnused(boost::asio::io_context& loop, const boost::asio::ip::tcp::endpoint& at);
  int port() const { return acceptor_.local_endpoint().port(); }
  /// Starts the accept loop; it runs on the listener's event loop.
  void start();
  /// Stops accepting (on the listener's loop); connections already accepted go on.
  void close();

 private:
  void accept();

  boost::asio::io_context& loop_;
  HttpServer& server_;
  ConnectionSet& connections_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer pause_;
};

}  // namespace petrun::service
