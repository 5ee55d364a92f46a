#include "api/HttpSession.h"

#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include "api/HttpServer.h"
#include "api/RequestMessage.h"
#include "api/UrlForm.h"

namespace petrun::service {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {
/// How long a closing connection waits for the client to close its side.
constexpr auto kShutdownDeadline = std::chrono::seconds(1);

}  // namespace

HttpSession::HttpSession(net::ip::tcp::socket socket, HttpServer& server, ConnectionSlot slot,
                         ConnectionSet& connections)
    : server_(server),
      slot_(std::move(slot)),
      connections_(connections),
      stream_(std::move(socket), server.tls().native_handle()),
      deadline_(stream_.get_executor()),
      buffer_(server.def().headerLimitBytes) {}

HttpSession::~HttpSession() { connections_.remove(*this); }

void HttpSession::setDeadline(std::chrono::steady_clock::duration after) {
  deadline_.expires_after(after);
  deadline_.async_wait([weak = weak_from_this()](beast::error_code error) {
    const auto self = weak.lock();
    // A wait that had already ended when the deadline was set again sees the later expiry.
    if (!error && self && self->deadline_.expiry() <= std::chrono::steady_clock::now()) self->stream_.abort();
  });
}

void HttpSession::start() {
  connections_.add(shared_from_this());
  if (!stream_.valid()) return;
  setDeadline(server_.def().handshakeDeadline);
  // The client speaks first; the handshake threads are asked once its hello is there.
  stream_.asyncWait(TlsStream::Want::Read, [self = shared_from_this()](beast::error_code error) {
    if (!error) self->handshake();
  });
}

void HttpSession::handshake() {
  const bool queued = server_.handshake([self = shared_from_this()] {
    if (self->stream_.aborted()) return;  // its deadline passed while it waited for a thread
    const TlsStream::Want want = self->stream_.handshakeStep();
    net::post(self->stream_.get_executor(), [self, want] { self->afterHandshakeStep(want); });
  });
  // Too many handshakes waiting: this connection ends here.
  if (!queued) stream_.abort();
}

void HttpSession::afterHandshakeStep(TlsStream::Want want) {
  if (stream_.aborted()) return;
  switch (want) {
    case TlsStream::Want::Nothing: return waitForRequest();
    case TlsStream::Want::Read:
    case TlsStream::Want::Write:
      return stream_.asyncWait(want, [self = shared_from_this()](beast::error_code error) {
        if (!error) self->handshake();
      });
    case TlsStream::Want::Failed: return;
  }
}

void HttpSession::waitForRequest() {
  reader_.reset();
  reply_.reset();
  if (buffer_.size() == 0) buffer_.shrink_to_fit();
  // One deadline for the whole request, head and body, and on a kept-alive connection for the
  // wait before it: trickling bytes do not extend it. A drained connection that has not yet
  // been sent a request waits only briefly for one.
  const HttpServerDef& def = server_.def();
  setDeadline(draining_ ? std::min(def.requestDeadline, def.drainedWait) : def.requestDeadline);
  awaitingRequest_ = true;
  if (buffer_.size() > 0 || stream_.hasPendingInput()) return readHead();
  stream_.asyncWait(TlsStream::Want::Read, [self = shared_from_this()](beast::error_code error) {
    if (!error) self->readHead();
  });
}

void HttpSession::readHead() {
  const HttpServerDef& def = server_.def();
  reader_ = std::make_unique<RequestReader>(RequestLimits{def.headerLimitBytes, def.headerCountLimit, def.bodyLimitBytes});
  http::async_read_header(stream_, buffer_, reader_->parser(),
                          [self = shared_from_this()](beast::error_code error, std::size_t) { self->onHead(error); });
}

void HttpSession::drain() { draining_ = true; }

void HttpSession::closeIfIdle() {
  // Bytes read, buffered or waiting in the TLS layer or the socket are a request under way: it
  // is answered.
  const bool idle = awaitingRequest_ && (!reader_ || !reader_->parser().got_some()) && buffer_.size() == 0 &&
                    !stream_.hasUnreadInput();
  if (idle) stream_.abort();
}

void HttpSession::onHead(beast::error_code error) {
  awaitingRequest_ = false;
  if (error) return fail(error);
  if (const auto status = reader_->headRefusal()) return write(server_.refuse(*status, partialRequest()), false);
  const auto& head = reader_->parser().get();
  if (!reader_->parser().is_done() && beast::iequals(head[http::field::expect], "100-continue")) {
    continue_ = std::make_unique<Continue>(http::status::continue_, head.version());
    http::async_write(stream_, *continue_, [self = shared_from_this()](beast::error_code written, std::size_t) {
      self->continue_.reset();
      if (!written) self->readBody();
    });
    return;
  }
  readBody();
}

void HttpSession::readBody() {
  if (reader_->parser().is_done()) return onBody({});
  http::async_read(stream_, buffer_, reader_->parser(),
                   [self = shared_from_this()](beast::error_code error, std::size_t) { self->onBody(error); });
}

void HttpSession::onBody(beast::error_code error) {
  if (error) return fail(error);
  if (const auto status = reader_->wholeRefusal()) return write(server_.refuse(*status, partialRequest()), false);
  dispatch();
}

void HttpSession::fail(beast::error_code error) {
  if (const auto status = reader_->refusalFor(error)) return write(server_.refuse(*status, partialRequest()), false);
  // The client went away, the deadline passed or TLS failed: nothing can be answered.
}

HttpRequest HttpSession::partialRequest() const {
  HttpRequest request;
  request.remoteAddress = slot_.address();
  if (reader_ && reader_->parser().is_header_done()) {
    const auto& head = reader_->parser().get();
    request.method = std::string(head.method_string());
    request.target = std::string(head.target());
    request.path = url::decode(request.target.substr(0, request.target.find('?')), false);
  }
  return request;
}

void HttpSession::dispatch() {
  const bool keepAlive = reader_->parser().get().keep_alive();
  HttpRequest request = toHttpRequest(reader_->release(), slot_.address());
  reader_.reset();
  request.arrived = std::chrono::steady_clock::now();
  HttpRequest refused{request.method, request.target, request.path, {}, {}, {}, request.remoteAddress};
  deadline_.cancel();  // the workers may queue; the write sets the next deadline
  auto done = [self = shared_from_this(), keepAlive](ApiReply reply) {
    net::post(self->stream_.get_executor(),
              [self, keepAlive, reply = std::move(reply)]() mutable { self->write(std::move(reply), keepAlive); });
  };
  if (!server_.submit(std::move(request), std::move(done))) write(server_.refuse(503, refused), false);
}

void HttpSession::write(ApiReply reply, bool keepAlive) {
  reply_ = std::make_unique<Reply>();
  reply_->version(11);
  reply_->result(static_cast<unsigned>(reply.status));
  reply_->set(http::field::content_type, reply.contentType);
  reply_->body() = std::move(reply.body);
  reply_->keep_alive(keepAlive && !draining_);
  reply_->prepare_payload();
  setDeadline(server_.def().writeDeadline);
  http::async_write(stream_, *reply_, [self = shared_from_this(), again = reply_->keep_alive()](beast::error_code error, std::size_t) {
    if (error) return;
    if (again) self->waitForRequest();
    else self->close();
  });
}

void HttpSession::close() {
  reader_.reset();
  reply_.reset();
  stream_.closeNotify();
  setDeadline(kShutdownDeadline);
  lingerUntilClosed();
}

void HttpSession::lingerUntilClosed() {
  stream_.asyncWait(TlsStream::Want::Read, [self = shared_from_this()](beast::error_code error) {
    if (!error && !self->stream_.drainUntilClosed()) self->lingerUntilClosed();
  });
}

}  // namespace petrun::service
