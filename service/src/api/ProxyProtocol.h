#pragma once

#include <utility>  // before Asio: Boost 1.74 misses it under GCC 12

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

namespace petrun::service {

/// What the start of a connection from a load balancer says about the client.
struct ProxyHeader {
  enum class Status { NeedMore, Invalid, Done };
  Status status = Status::NeedMore;
  std::size_t length = 0;  ///< bytes of the header when Done; the client's data follows them
  /// The client's address; nullopt when the balancer speaks for itself (a health check: v2
  /// LOCAL, v1 UNKNOWN) or the family is not an internet one.
  std::optional<std::string> source;
};

/// Reads a PROXY protocol header, version 1 (text) or 2 (binary), from the first bytes of a
/// connection. Pure: NeedMore until the bytes hold a whole header. Every byte before the
/// header's end belongs to it, so a reader may consume all it was given while NeedMore.
ProxyHeader parseProxyHeader(std::span<const uint8_t> bytes);

/// The largest header accepted: a version 1 line is at most 107 bytes; a version 2 header's
/// extensions beyond this are refused.
constexpr std::size_t kMaxProxyHeaderBytes = 1024;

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
