#pragma once

#include <utility>  // before Asio: Boost 1.74 misses it under GCC 12

#include <memory>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "api/ProxyHeader.h"

namespace petrun::service {

class HttpServer;
class ConnectionSet;

/// The first step of a connection from one of the configured load balancers: its PROXY header,
/// read within the handshake deadline, names the client that the connection limits and the
/// service see.
///
/// Responsible for: consuming exactly the header (the TLS handshake follows in the same bytes),
/// closing a connection whose header is missing, malformed or late, and then handing the
/// connection on, as from the client, under the client's connection limits.
class ProxyHandshake : public std::enable_shared_from_this<ProxyHandshake> {
 public:
  ProxyHandshake(boost::asio::ip::tcp::socket socket, HttpServer& server, ConnectionSet& connections);
  void start();

 private:
  void waitForBytes();
  void onReadable();
  void accept(const std::string& client);
  void giveUp();

  boost::asio::ip::tcp::socket socket_;
  HttpServer& server_;
  ConnectionSet& connections_;
  boost::asio::steady_timer deadline_;
  std::string peer_;
  std::string header_;  ///< the header's bytes consumed so far
};

}  // namespace petrun::service
