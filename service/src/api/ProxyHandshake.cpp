/*
 * Takes the PROXY header off a new connection and passes the socket on to an HttpSession. After
 * start, control loops between waitForBytes and onReadable until the header is whole, then ends in
 * accept, or in giveUp on failure. One timer, set in start, covers the whole loop. The pending
 * handlers own the object through shared_from_this, so it must be held by a shared_ptr before
 * start is called.
 */
#include "api/ProxyHandshake.h"

#include <array>

#include <sys/socket.h>

#include "api/HttpServer.h"
#include "api/HttpSession.h"

namespace petrun::service {

namespace net = boost::asio;
using tcp = net::ip::tcp;

ProxyHandshake::ProxyHandshake(tcp::socket socket, HttpServer& server, ConnectionSet& connections)
    : socket_(std::move(socket)), server_(server), connections_(connections), deadline_(socket_.get_executor()) {}

void ProxyHandshake::start() {
  boost::system::error_code error;
  // Kept as the client's name for headers that give no source.
  peer_ = socket_.remote_endpoint(error).address().to_string();
  deadline_.expires_after(server_.def().handshakeDeadline);
  deadline_.async_wait([self = shared_from_this()](boost::system::error_code waited) {
    if (!waited) self->socket_.close();  // late: the waiting read ends with an error
  });
  waitForBytes();
}

void ProxyHandshake::waitForBytes() {
  // Waits for readiness without reading, so the bytes stay in the socket for the peek.
  socket_.async_wait(tcp::socket::wait_read, [self = shared_from_this()](boost::system::error_code error) {
    if (error) return self->giveUp();
    self->onReadable();
  });
}

void ProxyHandshake::onReadable() {
  std::array<uint8_t, kMaxProxyHeaderBytes> peeked{};
  const std::size_t room = peeked.size() - header_.size();
  const ssize_t got = ::recv(socket_.native_handle(), peeked.data(), room, MSG_PEEK | MSG_DONTWAIT);
  if (got <= 0) {
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return waitForBytes();
    return giveUp();  // the balancer closed or the socket failed: nothing to hand on
  }
  // The parser needs the header from its first byte, so the part consumed earlier is put before
  // the peeked bytes.
  std::string seen = header_;
  seen.append(reinterpret_cast<const char*>(peeked.data()), static_cast<std::size_t>(got));
  const ProxyHeader header = parseProxyHeader({reinterpret_cast<const uint8_t*>(seen.data()), seen.size()});
  if (header.status == ProxyHeader::Status::Invalid) return giveUp();
  // All bytes seen belong to the header while it is incomplete; once whole, exactly its length.
  const std::size_t take = header.status == ProxyHeader::Status::Done ? header.length - header_.size()
                                                                       : static_cast<std::size_t>(got);
  std::array<uint8_t, kMaxProxyHeaderBytes> consumed{};
  // Removes the header's part for good. With a 28 byte header, 20 bytes already held and 50
  // peeked, take is 8 and the other 42 stay for the TLS handshake.
  if (::recv(socket_.native_handle(), consumed.data(), take, MSG_DONTWAIT) != static_cast<ssize_t>(take)) return giveUp();
  header_.append(reinterpret_cast<const char*>(consumed.data()), take);
  if (header.status == ProxyHeader::Status::NeedMore) return waitForBytes();
  // Stopped before accept moves the socket away; a cancelled wait reports an error, so its handler
  // closes nothing.
  deadline_.cancel();
  accept(header.source.value_or(peer_));
}

void ProxyHandshake::giveUp() {
  deadline_.cancel();  // the connection closes as the last handler lets go of it
}

void ProxyHandshake::accept(const std::string& client) {
  boost::system::error_code error;
  auto slot = server_.limiter().tryAcquire(client);
  if (!slot) {
    server_.connectionRefused();
    return;
  }
  socket_.set_option(tcp::no_delay(true), error);
  // The slot moves into the session along with the socket.
  std::make_shared<HttpSession>(std::move(socket_), server_, std::move(*slot), connections_)->start();
}

}  // namespace petrun::service
