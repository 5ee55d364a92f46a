#pragma once

#include <utility>  // before Asio: Boost 1.74 misses it under GCC 12

#include <memory>
#include <optional>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include "api/ApiReply.h"
#include "api/ConnectionDrain.h"
#include "api/ConnectionLimiter.h"
#include "api/HttpRequest.h"

namespace petrun::service {

class HttpServer;

/// One client connection: TLS, then requests one after the other (keep-alive).
///
/// Responsible for: the handshake within its deadline; reading each request head and body
/// within one deadline, whatever pace the bytes arrive at; refusing oversize heads (431), too
/// many headers (431), oversize bodies (413) and malformed requests (400) and then closing;
/// handing a whole request to the server's workers and writing their reply on its own event
/// loop; closing on a deadline, an error or when the client asked to, and once drained after
/// its next reply. It lives as long as an operation or a worker job holds it, and holds its
/// connection slot and its place in its loop's ConnectionSet until then.
class HttpSession : public Drainable, public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(boost::asio::ip::tcp::socket socket, HttpServer& server, ConnectionSlot slot, ConnectionSet& connections);
  ~HttpSession() override;

  void start();
  void drain() override;
  void closeIfIdle() override;

 private:
  using Parser = boost::beast::http::request_parser<boost::beast::http::string_body>;

  void readHead();
  void onHead(boost::beast::error_code error);
  void readBody();
  void onBody(boost::beast::error_code error);
  /// Refuses the request the parser failed on; transport errors and deadlines just close.
  void fail(boost::beast::error_code error);
  void dispatch();
  void write(ApiReply reply, bool keepAlive);
  void close();
  HttpRequest partialRequest() const;

  boost::beast::tcp_stream& tcp() { return stream_.next_layer(); }

  HttpServer& server_;
  ConnectionSlot slot_;
  ConnectionSet& connections_;
  bool draining_ = false;
  bool awaitingRequest_ = false;  ///< between a reply (or the handshake) and the next request's head
  boost::beast::ssl_stream<boost::beast::tcp_stream> stream_;
  boost::beast::flat_buffer buffer_;
  std::optional<Parser> parser_;
  boost::beast::http::response<boost::beast::http::empty_body> continue_;
  boost::beast::http::response<boost::beast::http::string_body> response_;
};

}  // namespace petrun::service
