#pragma once

#include <utility>  // before Asio: Boost 1.74 misses it under GCC 12

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <vector>

#include <boost/asio/buffer.hpp>
#include <boost/asio/compose.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/error.hpp>
#include <openssl/err.h>
#include <openssl/ssl.h>

namespace petrun::service {

/// The server side of one TLS connection, OpenSSL reading and writing the socket itself.
///
/// Responsible for: the TLS layer between a connection's socket and its HTTP reading and
/// writing (Beast's AsyncReadStream and AsyncWriteStream), holding no buffer of its own: OpenSSL
/// takes its record buffers when bytes move and gives them back at once (the context's
/// SSL_MODE_RELEASE_BUFFERS), so an idle connection holds only OpenSSL's state; the handshake in
/// steps that may run on another thread (handshakeStep); waiting on the socket; the TLS close;
/// and abort() for a deadline. One operation at a time; used from its socket's event loop, but
/// for handshakeStep.
class TlsStream {
 public:
  using executor_type = boost::asio::ip::tcp::socket::executor_type;
  /// What the TLS layer needs before it can go on.
  enum class Want { Nothing, Read, Write, Failed };

  TlsStream(boost::asio::ip::tcp::socket socket, SSL_CTX* context);
  ~TlsStream();
  TlsStream(const TlsStream&) = delete;
  TlsStream& operator=(const TlsStream&) = delete;

  executor_type get_executor() { return socket_.get_executor(); }
  /// False when OpenSSL could not make the connection's state (out of memory).
  bool valid() const { return ssl_ != nullptr; }

  /// One step of the server handshake: Nothing once it is done. Runs on any thread, while
  /// nothing else uses the stream (abort() aside).
  Want handshakeStep();
  /// Calls `handler(error)` once the socket can be read (Want::Read) or written (Want::Write),
  /// or with an error once aborted.
  template <typename Handler>
  void asyncWait(Want want, Handler&& handler) {
    if (aborted_) {
      return boost::asio::post(get_executor(), [h = std::forward<Handler>(handler)]() mutable {
        h(boost::asio::error::timed_out);
      });
    }
    socket_.async_wait(want == Want::Write ? socket_.wait_write : socket_.wait_read, std::forward<Handler>(handler));
  }
  /// True when decrypted bytes wait in the TLS layer, so that a read needs no wait on the socket.
  bool hasPendingInput() const { return SSL_has_pending(ssl_) == 1; }
  /// True when bytes wait in the TLS layer or in the socket.
  bool hasUnreadInput() {
    boost::system::error_code ignored;
    return hasPendingInput() || socket_.available(ignored) > 0;
  }

  template <typename MutableBuffers, typename Token>
  auto async_read_some(const MutableBuffers& buffers, Token&& token) {
    return boost::asio::async_compose<Token, void(boost::beast::error_code, std::size_t)>(
        Operation<true>(*this, firstNonEmpty(buffers)), token, socket_);
  }

  template <typename ConstBuffers, typename Token>
  auto async_write_some(const ConstBuffers& buffers, Token&& token) {
    Operation<false> operation(*this, {});
    operation.coalesced.resize(std::min(boost::asio::buffer_size(buffers), kMaxRecord));
    boost::asio::buffer_copy(boost::asio::buffer(operation.coalesced), buffers);
    operation.buffer = boost::asio::buffer(operation.coalesced);
    return boost::asio::async_compose<Token, void(boost::beast::error_code, std::size_t)>(std::move(operation), token,
                                                                                          socket_);
  }

  /// Sends the TLS close and ends the sending side of the socket, without waiting.
  void closeNotify();
  /// Throws away what the client still sends; true once it has closed its side.
  bool drainUntilClosed();
  /// Ends the wait under way with operation_aborted and every later operation with timed_out.
  void abort();
  /// Safe from any thread.
  bool aborted() const { return aborted_; }

 private:
  /// What one call to OpenSSL needs next, and the error it ended with.
  Want wantAfter(int result, boost::beast::error_code& error);

  /// The largest write handed to OpenSSL at once: one TLS record.
  static constexpr std::size_t kMaxRecord = 16 * 1024;

  template <typename MutableBuffers>
  static boost::asio::mutable_buffer firstNonEmpty(const MutableBuffers& buffers) {
    for (auto it = boost::asio::buffer_sequence_begin(buffers); it != boost::asio::buffer_sequence_end(buffers); ++it) {
      if (boost::asio::mutable_buffer(*it).size() > 0) return *it;
    }
    return {};
  }

  /// One read (isRead) or write: tries OpenSSL, waits on the socket for what it wants, tries
  /// again. A result that comes at once is posted, never handed over inside the initiating call.
  template <bool isRead>
  struct Operation {
    using Buffer = std::conditional_t<isRead, boost::asio::mutable_buffer, boost::asio::const_buffer>;
    Operation(TlsStream& stream, Buffer buffer) : stream(stream), buffer(buffer) {}

    TlsStream& stream;
    Buffer buffer;
    std::vector<unsigned char> coalesced;  ///< a write's bytes, in one piece for one record
    bool waited = false;
    bool posted = false;
    boost::beast::error_code result;
    std::size_t transferred = 0;

    template <typename Self>
    void operator()(Self& self, boost::beast::error_code error = {}) {
      if (posted) return self.complete(result, transferred);
      if (error) return self.complete(error, 0);
      if (stream.aborted_) return finish(self, boost::asio::error::timed_out, 0);
      if (buffer.size() == 0) return finish(self, {}, 0);
      std::size_t done = 0;
      ERR_clear_error();
      errno = 0;
      int status = 0;
      if constexpr (isRead) status = SSL_read_ex(stream.ssl_, buffer.data(), buffer.size(), &done);
      else status = SSL_write_ex(stream.ssl_, buffer.data(), buffer.size(), &done);
      boost::beast::error_code failure;
      const Want want = status == 1 ? Want::Nothing : stream.wantAfter(status, failure);
      switch (want) {
        case Want::Nothing: return finish(self, {}, done);
        case Want::Read:
        case Want::Write:
          waited = true;
          return stream.socket_.async_wait(want == Want::Write ? stream.socket_.wait_write : stream.socket_.wait_read,
                                           std::move(self));
        case Want::Failed: return finish(self, failure, 0);
      }
    }

    template <typename Self>
    void finish(Self& self, boost::beast::error_code error, std::size_t done) {
      if (waited) return self.complete(error, done);
      posted = true;
      result = error;
      transferred = done;
      boost::asio::post(stream.get_executor(), std::move(self));
    }
  };

  boost::asio::ip::tcp::socket socket_;
  SSL* ssl_ = nullptr;
  std::atomic<bool> aborted_ = false;  ///< also read by the handshake threads
};

}  // namespace petrun::service
