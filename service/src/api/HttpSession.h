#pragma once

#include <utility>  // before Asio: Boost 1.74 misses it under GCC 12

#include <chrono>
#include <memory>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include "api/ApiReply.h"
#include "api/ConnectionDrain.h"
#include "api/ConnectionDrain.h"
#include "api/ConnectionLimiter.h"
#include "api/HttpRequest.h"
#include "api/RequestReader.h"
#include "api/TlsStream.h"

namespace petrun::service {

class HttpServer;

/// One client connection: TLS, then requests one after the other (keep-alive).
///
/// Responsible for: the handshake within its deadline, its expensive steps on the server's
/// handshake threads so that they never hold up this event loop's other connections; reading
/// each request head and body within one deadline, whatever pace the bytes arrive at, through a
/// read buffer no larger than the head bound; refusing what its RequestReader refuses (oversize
/// heads and bodies, too many headers, transfer codings it does not speak, malformed requests)
/// and then closing; handing a whole request to the server's workers and writing their reply on
/// its own event loop; holding no buffer, parser or reply while it waits for a request; closing
/// on a deadline, an error, when the client asked to, and once drained after its next reply (the
/// TLS close, then the client's remaining bytes thrown away for a moment, so that its last reply
/// is not lost to a reset). It lives as long as an operation or a job holds it, and holds its
/// connection slot and its place in its loop's ConnectionSet until then.
class HttpSession : public Drainable, public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(boost::asio::ip::tcp::socket socket, HttpServer& server, ConnectionSlot slot, ConnectionSet& connections);
  ~HttpSession() override;

  void start();
  void drain() override;
  void closeIfIdle() override;

 private:
  using Reply = boost::beast::http::response<boost::beast::http::string_body>;
  using Continue = boost::beast::http::response<boost::beast::http::empty_body>;

  void handshake();
  void afterHandshakeStep(TlsStream::Want want);
  void waitForRequest();
  void readHead();
  void onHead(boost::beast::error_code error);
  void readBody();
  void onBody(boost::beast::error_code error);
  /// Refuses the request the reader failed on; transport errors and deadlines just close.
  void fail(boost::beast::error_code error);
  void dispatch();
  void write(ApiReply reply, bool keepAlive);
  void close();
  void lingerUntilClosed();
  /// Aborts the connection once `after` has passed, unless set again or cleared first.
  void setDeadline(std::chrono::steady_clock::duration after);
  HttpRequest partialRequest() const;

  HttpServer& server_;
  ConnectionSlot slot_;
  ConnectionSet& connections_;
  bool draining_ = false;
  bool awaitingRequest_ = false;  ///< between a reply (or the handshake) and the next request's head
  TlsStream stream_;
  boost::asio::steady_timer deadline_;
  boost::beast::flat_buffer buffer_;
  std::unique_ptr<RequestReader> reader_;  ///< while a request is read
  std::unique_ptr<Continue> continue_;     ///< while "100 Continue" is written
  std::unique_ptr<Reply> reply_;           ///< while a reply is written
};

}  // namespace petrun::service
