/*
 * Each connection runs as a chain of asynchronous steps: handshake, head, body, dispatch, write,
 * then back to the head while it is kept alive. Every pending step captures a shared pointer to
 * the session, so a step that starts nothing new lets the session be destroyed and its socket
 * closed. A worker only posts its reply back to the stream's executor, where it is written.
 * Refusals skip the worker and use the same write with keep-alive off.
 */
#include "api/HttpSession.h"

#include "api/HttpServer.h"
#include "api/RequestMessage.h"
#include "api/UrlForm.h"

namespace petrun::service {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {
/// How long a closing connection waits for the client's TLS close.
constexpr auto kShutdownDeadline = std::chrono::seconds(1);

}  // namespace

HttpSession::HttpSession(net::ip::tcp::socket socket, HttpServer& server, ConnectionSlot slot,
                         ConnectionSet& connections)
    : server_(server), slot_(std::move(slot)), connections_(connections), stream_(std::move(socket), server.tls()) {}

HttpSession::~HttpSession() { connections_.remove(*this); }

void HttpSession::start() {
  // Not done in the constructor, because shared_from_this() needs a shared pointer that already
  // owns the session.
  connections_.add(shared_from_this());
  tcp().expires_after(server_.def().handshakeDeadline);
  stream_.async_handshake(net::ssl::stream_base::server, [self = shared_from_this()](beast::error_code error) {
    if (!error) self->readHead();
  });
}

void HttpSession::readHead() {
  const HttpServerDef& def = server_.def();
  // A Beast parser reads one message only, so each request gets a new one. buffer_ is kept, as it
  // may already hold the start of the next request.
  parser_.emplace();
  parser_->header_limit(static_cast<std::uint32_t>(def.headerLimitBytes));
  parser_->body_limit(def.bodyLimitBytes);
  // One deadline for the whole request, head and body: trickling bytes do not extend it. A
  // drained connection that has not yet been sent a request waits only briefly for one.
  tcp().expires_after(draining_ ? std::min(def.requestDeadline, def.drainedWait)
                                : def.requestDeadline);
  awaitingRequest_ = true;
  http::async_read_header(stream_, buffer_, *parser_,
                          [self = shared_from_this()](beast::error_code error, std::size_t) { self->onHead(error); });
}

void HttpSession::drain() { draining_ = true; }

// awaitingRequest_ is tested first because parser_ is empty until the handshake ends. Closing the
// socket makes the pending head read fail, and fail() then lets the session go.
void HttpSession::closeIfIdle() {
  boost::system::error_code ignored;
  // Bytes read, buffered or waiting in the socket are a request under way: it is answered.
  const bool idle = awaitingRequest_ && !parser_->got_some() && buffer_.size() == 0 &&
                    tcp().socket().available(ignored) == 0;
  if (idle) tcp().close();
}

void HttpSession::onHead(beast::error_code error) {
  awaitingRequest_ = false;
  if (error) return fail(error);
  const auto& head = parser_->get();
  if (static_cast<std::size_t>(std::distance(head.begin(), head.end())) > server_.def().headerCountLimit) {
    return write(server_.refuse(431, partialRequest()), false);
  }
  // The client may hold its body back until this interim answer arrives. continue_ is a member
  // because the message must outlive the asynchronous write.
  if (!parser_->is_done() && beast::iequals(head[http::field::expect], "100-continue")) {
    continue_ = http::response<http::empty_body>(http::status::continue_, head.version());
    http::async_write(stream_, continue_, [self = shared_from_this()](beast::error_code written, std::size_t) {
      if (!written) self->readBody();
    });
    return;
  }
  readBody();
}

void HttpSession::readBody() {
  if (parser_->is_done()) return dispatch();
  http::async_read(stream_, buffer_, *parser_,
                   [self = shared_from_this()](beast::error_code error, std::size_t) { self->onBody(error); });
}

void HttpSession::onBody(beast::error_code error) {
  if (error) return fail(error);
  dispatch();
}

void HttpSession::fail(beast::error_code error) {
  // Both limits are tested before the category check below: they belong to the same category and
  // would otherwise be answered with 400.
  if (error == http::error::header_limit) return write(server_.refuse(431, partialRequest()), false);
  if (error == http::error::body_limit) return write(server_.refuse(413, partialRequest()), false);
  const bool malformed = error.category() == http::make_error_code(http::error::bad_target).category() &&
                         error != http::error::end_of_stream && error != http::error::partial_message;
  if (malformed) {
    return write(server_.refuse(400, partialRequest()), false);
  }
  // The client went away, the deadline passed or TLS failed: nothing can be answered.
}

HttpRequest HttpSession::partialRequest() const {
  HttpRequest request;
  request.remoteAddress = slot_.address();
  if (parser_ && parser_->is_header_done()) {
    const auto& head = parser_->get();
    request.method = std::string(head.method_string());
    request.target = std::string(head.target());
    request.path = url::decode(request.target.substr(0, request.target.find('?')), false);
  }
  return request;
}

void HttpSession::dispatch() {
  // Read before release() moves the message out of the parser; likewise `refused` is copied before
  // submit() takes the request.
  const bool keepAlive = parser_->get().keep_alive();
  HttpRequest request = toHttpRequest(parser_->release(), slot_.address());
  request.arrived = std::chrono::steady_clock::now();
  HttpRequest refused{request.method, request.target, request.path, {}, {}, {}, request.remoteAddress};
  tcp().expires_never();  // the workers may queue; the write sets the next deadline
  auto done = [self = shared_from_this(), keepAlive](ApiReply reply) {
    net::post(self->stream_.get_executor(),
              [self, keepAlive, reply = std::move(reply)]() mutable { self->write(std::move(reply), keepAlive); });
  };
  if (!server_.submit(std::move(request), std::move(done))) write(server_.refuse(503, refused), false);
}

void HttpSession::write(ApiReply reply, bool keepAlive) {
  response_ = {};
  response_.version(11);
  response_.result(static_cast<unsigned>(reply.status));
  response_.set(http::field::content_type, reply.contentType);
  response_.body() = std::move(reply.body);
  // draining_ is read here and not at dispatch, since draining may begin while a worker holds the
  // request.
  response_.keep_alive(keepAlive && !draining_);
  response_.prepare_payload();
  tcp().expires_after(server_.def().writeDeadline);
  http::async_write(stream_, response_, [self = shared_from_this()](beast::error_code error, std::size_t) {
    if (error) return;
    // The header already sent decides, not draining_: a client told that the connection stays open
    // may send again, and readHead() then applies the short wait.
    if (self->response_.keep_alive()) self->readHead();
    else self->close();
  });
}

void HttpSession::close() {
  tcp().expires_after(kShutdownDeadline);
  stream_.async_shutdown([self = shared_from_this()](beast::error_code) {});
}

}  // namespace petrun::service
