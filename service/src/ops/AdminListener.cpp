/*
 * Answers GET and HEAD requests from a table of routes over plain HTTP, on one thread of its own.
 * The order is bind(), start(), stop(): accept() arms itself again after each connection, and each
 * Connection alternates between read() and answer(). All handlers run on the loop's single thread,
 * so connections need no locks, but a slow route holds up every other connection.
 */
#include "ops/AdminListener.h"

#include <utility>  // before Asio: Boost 1.74 misses it under GCC 12

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace petrun::service {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

namespace {
constexpr auto kRequestDeadline = std::chrono::seconds(5);
constexpr std::uint32_t kHeaderLimit = 8 * 1024;
}  // namespace

struct AdminListener::Acceptor {
  explicit Acceptor(net::io_context& loop) : socket(loop) {}
  tcp::acceptor socket;
};

/// One scraper's connection: requests one after the other until it closes or goes quiet.
class AdminListener::Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(tcp::socket socket, const AdminRoutes& routes) : stream_(std::move(socket)), routes_(routes) {}

  void read() {
    // A Beast parser reads one message only, so each request gets a new one. `buffer_` is kept, as
    // it may already hold the start of the next request.
    parser_.emplace();
    parser_->header_limit(kHeaderLimit);
    // No request body is accepted: one that announces a body fails the read and gets no reply.
    parser_->body_limit(0);
    // Covers the read and the write of its reply together, since answer() sets no new deadline;
    // the next read() starts the five seconds again. A kept connection that stays silent that long
    // is closed.
    stream_.expires_after(kRequestDeadline);
    // The handler's shared_ptr keeps the connection alive while it waits. On an error nothing new
    // is started, so the last reference goes and the socket closes.
    http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code error, std::size_t) {
      if (!error) self->answer();
    });
  }

 private:
  void answer() {
    const auto& request = parser_->get();
    const std::string_view target(request.target().data(), request.target().size());
    // The query is ignored when looking up a route: "/metrics?x=1" finds "/metrics".
    const auto path = std::string(target.substr(0, target.find('?')));
    ApiReply reply{404, "not found\n", "text/plain"};
    if (request.method() != http::verb::get && request.method() != http::verb::head) {
      reply = {405, "only GET and HEAD\n", "text/plain"};
    } else if (const auto route = routes_.find(path); route != routes_.end()) {
      reply = route->second();
    }
    // Starts from an empty response, so that no header or body of the previous reply on this
    // connection remains.
    response_ = {};
    response_.version(11);
    response_.result(static_cast<unsigned>(reply.status));
    response_.set(http::field::content_type, reply.contentType);
    response_.keep_alive(request.keep_alive());
    if (request.method() != http::verb::head) response_.body() = std::move(reply.body);
    // Has to follow the body, from which it works out Content-Length.
    response_.prepare_payload();
    // async_write() only refers to the response until it completes, so the response is a member
    // and not a local.
    http::async_write(stream_, response_, [self = shared_from_this()](beast::error_code error, std::size_t) {
      if (error || !self->response_.keep_alive()) return;
      self->read();
    });
  }

  beast::tcp_stream stream_;
  const AdminRoutes& routes_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::empty_body>> parser_;
  http::response<http::string_body> response_;
};

// The acceptor is built on *loop_, so the loop has to exist first. The 1 tells Asio that a single
// thread will run it.
AdminListener::AdminListener(AdminRoutes routes)
    : routes_(std::move(routes)), loop_(std::make_unique<net::io_context>(1)), acceptor_(std::make_unique<Acceptor>(*loop_)) {}

AdminListener::~AdminListener() { stop(); }

bool AdminListener::bind(const std::string& host, int port) {
  try {
    tcp::resolver resolver(*loop_);
    const auto found = resolver.resolve(host, std::to_string(port), tcp::resolver::numeric_service);
    if (found.empty()) return false;
    const tcp::endpoint at = found.begin()->endpoint();
    acceptor_->socket.open(at.protocol());
    // Set before bind(), where it counts: a restart can then take the port while old connections
    // are still in TIME_WAIT.
    acceptor_->socket.set_option(net::socket_base::reuse_address(true));
    acceptor_->socket.bind(at);
    acceptor_->socket.listen();
    // Read back from the socket, because port 0 lets the system choose.
    port_ = acceptor_->socket.local_endpoint().port();
    return true;
  } catch (const boost::system::system_error&) {
    return false;
  }
}

void AdminListener::start() {
  // Queued before the thread starts: run() returns at once when the loop has no work.
  accept();
  thread_ = std::thread([this] { loop_->run(); });
}

void AdminListener::accept() {
  acceptor_->socket.async_accept([this](beast::error_code error, tcp::socket socket) {
    // Ends the chain when the acceptor is cancelled or closed. After another error, such as a
    // client gone before it was accepted, the listener goes on to the next.
    if (error == net::error::operation_aborted || !acceptor_->socket.is_open()) return;
    if (!error) std::make_shared<Connection>(std::move(socket), routes_)->read();
    accept();
  });
}

void AdminListener::stop() {
  // Replies still being written are dropped, not finished; join() waits only for a handler already
  // running. The joinable() test lets the destructor call this after an earlier stop(), or when
  // start() never ran.
  loop_->stop();
  if (thread_.joinable()) thread_.join();
}

}  // namespace petrun::service
