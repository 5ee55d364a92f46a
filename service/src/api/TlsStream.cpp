/*
 * Runs OpenSSL on a non-blocking socket and turns its results into what the caller should wait
 * for. A call whose result goes to wantAfter() starts with an empty error queue and errno 0,
 * because wantAfter() relies on both to tell why the call stopped.
 */
#include "api/TlsStream.h"

#include <sys/socket.h>

#include <openssl/err.h>

namespace petrun::service {

namespace net = boost::asio;

TlsStream::TlsStream(net::ip::tcp::socket socket, SSL_CTX* context) : socket_(std::move(socket)) {
  boost::system::error_code ignored;
  socket_.native_non_blocking(true, ignored);  // OpenSSL reads and writes it without waiting
  ssl_ = SSL_new(context);
  if (ssl_ == nullptr) return;
  // SSL_set_fd() doesn't pass on ownership: SSL_free() leaves the descriptor open for socket_ to
  // close.
  SSL_set_fd(ssl_, socket_.native_handle());
  SSL_set_accept_state(ssl_);
}

TlsStream::~TlsStream() {
  if (ssl_) SSL_free(ssl_);
  ERR_clear_error();
}

TlsStream::Want TlsStream::wantAfter(int result, boost::beast::error_code& error) {
  const int reason = SSL_get_error(ssl_, result);
  switch (reason) {
    case SSL_ERROR_WANT_READ: return Want::Read;
    case SSL_ERROR_WANT_WRITE: return Want::Write;
    case SSL_ERROR_ZERO_RETURN: error = net::error::eof; break;
    case SSL_ERROR_SYSCALL:
      // An errno still at 0 means the peer closed the connection without a TLS close.
      error = errno != 0 ? boost::beast::error_code(errno, boost::system::system_category()) : net::error::eof;
      break;
    default: error = net::error::connection_aborted; break;
  }
  ERR_clear_error();  // what OpenSSL queued about it stays with this thread otherwise
  return Want::Failed;
}

TlsStream::Want TlsStream::handshakeStep() {
  ERR_clear_error();
  errno = 0;
  const int result = SSL_do_handshake(ssl_);
  if (result == 1) return Want::Nothing;
  boost::beast::error_code ignored;
  return wantAfter(result, ignored);
}

void TlsStream::closeNotify() {
  ERR_clear_error();
  if (ssl_ && SSL_is_init_finished(ssl_)) SSL_shutdown(ssl_);
  ERR_clear_error();
  boost::system::error_code ignored;
  socket_.shutdown(net::ip::tcp::socket::shutdown_send, ignored);
}

bool TlsStream::drainUntilClosed() {
  char discard[512];
  for (;;) {
    const ssize_t got = ::recv(socket_.native_handle(), discard, sizeof discard, 0);
    if (got > 0) continue;
    // The socket doesn't block, so EAGAIN means the client is quiet but still connected and gives
    // false; a hard error counts as closed.
    return got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
  }
}

void TlsStream::abort() {
  // Set before cancel(), which ends only waits already begun, so that an operation started later
  // sees the flag.
  aborted_ = true;
  boost::system::error_code ignored;
  socket_.cancel(ignored);
}

}  // namespace petrun::service
