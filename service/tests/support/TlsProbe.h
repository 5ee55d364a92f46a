#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <string_view>

#include <openssl/ssl.h>

namespace petrun::service::test {

/// Raises the soft limit of open files to the hard limit; returns the limit now in force.
inline rlim_t raiseOpenFileLimit() {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
  getrlimit(RLIMIT_NOFILE, &limit);
  return limit.rlim_cur;
}

/// A blocking loopback TCP connection from a chosen source address (any of 127.0.0.0/8), with
/// an optional TLS layer on top; reads wait at most `readTimeout`.
///
/// Responsible for: sending exactly the bytes a test writes (a trickle, a broken head), and
/// reading what the server answers until it closes or goes quiet.
class TlsProbe {
 public:
  TlsProbe(int port, const std::string& from = "127.0.0.1",
           std::chrono::milliseconds readTimeout = std::chrono::milliseconds(3000))
      : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    std::signal(SIGPIPE, SIG_IGN);  // a TLS write to a connection the server closed fails instead
    if (fd_ < 0) return;
    sockaddr_in source{};
    source.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &source.sin_addr);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<uint16_t>(port));
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    timeval timeout{static_cast<time_t>(readTimeout.count() / 1000),
                    static_cast<suseconds_t>(readTimeout.count() % 1000 * 1000)};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    connected_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&source), sizeof source) == 0 &&
                 ::connect(fd_, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0;
  }
  ~TlsProbe() {
    if (ssl_) SSL_free(ssl_);
    if (fd_ >= 0) ::close(fd_);
  }
  TlsProbe(const TlsProbe&) = delete;
  TlsProbe& operator=(const TlsProbe&) = delete;

  bool connected() const { return connected_; }

  /// The TLS handshake (no certificate check: the test's own service), resuming `session` when
  /// given; false when refused.
  bool startTls(SSL_SESSION* session = nullptr) {
    if (!connected_) return false;
    ssl_ = SSL_new(context());
    SSL_set_fd(ssl_, fd_);
    if (session) SSL_set_session(ssl_, session);
    return SSL_connect(ssl_) == 1;
  }

  /// Sends the TLS close: a session ended without it cannot be resumed.
  void closeTls() {
    if (ssl_) SSL_shutdown(ssl_);
  }

  /// The session the server's ticket lets a later connection resume (null when none came yet);
  /// the caller frees it.
  SSL_SESSION* session() const { return ssl_ ? SSL_get1_session(ssl_) : nullptr; }
  bool resumed() const { return ssl_ && SSL_session_reused(ssl_) == 1; }

  bool send(std::string_view bytes) {
    while (!bytes.empty()) {
      const int sent = ssl_ ? SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size()))
                            : static_cast<int>(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL));
      if (sent <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
  }

  /// Reads until the server closes, fails or is quiet for the read timeout.
  std::string readAll() {
    std::string text;
    char buffer[4096];
    while (true) {
      const int got = ssl_ ? SSL_read(ssl_, buffer, sizeof buffer)
                           : static_cast<int>(::recv(fd_, buffer, sizeof buffer, 0));
      if (got <= 0) return text;
      text.append(buffer, static_cast<std::size_t>(got));
    }
  }

  /// What one read returns (empty when closed or quiet for the read timeout).
  std::string readSome() {
    char buffer[4096];
    const int got = ssl_ ? SSL_read(ssl_, buffer, sizeof buffer) : static_cast<int>(::recv(fd_, buffer, sizeof buffer, 0));
    return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
  }

  /// True when a read would not wait: bytes, a close or an error have arrived.
  bool readable() const {
    if (ssl_ && SSL_pending(ssl_) > 0) return true;
    pollfd ready{fd_, POLLIN, 0};
    return ::poll(&ready, 1, 0) > 0;
  }

  /// True when the server has closed the connection (a read ends at once with nothing).
  bool closedByServer() {
    char byte = 0;
    const int got = ssl_ ? SSL_read(ssl_, &byte, 1) : static_cast<int>(::recv(fd_, &byte, 1, 0));
    if (got > 0) return false;
    if (!ssl_) return got == 0;
    const int error = SSL_get_error(ssl_, got);
    return error == SSL_ERROR_ZERO_RETURN || error == SSL_ERROR_SYSCALL || error == SSL_ERROR_SSL;
  }

 private:
  static SSL_CTX* context() {
    static const std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> shared(SSL_CTX_new(TLS_client_method()),
                                                                          SSL_CTX_free);
    return shared.get();
  }

  int fd_;
  bool connected_ = false;
  SSL* ssl_ = nullptr;
};

}  // namespace petrun::service::test
