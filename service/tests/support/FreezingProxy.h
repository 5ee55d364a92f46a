#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace petrun::service::test {

/// A loopback TCP relay to a server that can be frozen: while frozen it accepts nothing and
/// passes no byte on, but keeps every connection open, as a stopped server process would.
class FreezingProxy {
 public:
  explicit FreezingProxy(int upstreamPort) : upstreamPort_(upstreamPort) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets the kernel pick a free port, which getsockname() reads back below.
    sockaddr_in address = loopback(0);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 64);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
  }
  ~FreezingProxy() {
    stopping_ = true;
    // The acceptor is the one thread that adds to `threads_` and `sockets_`, so after this join
    // both lists are final.
    acceptor_.join();
    for (auto& thread : threads_) thread.join();
    ::close(listener_);
    // Closed only after the relays ended, so no descriptor number can be reused while a relay
    // still reads from it.
    for (int fd : sockets_) ::close(fd);
  }
  FreezingProxy(const FreezingProxy&) = delete;
  FreezingProxy& operator=(const FreezingProxy&) = delete;

  int port() const { return port_; }
  /// The port of a "postgresql://user@host:PORT/db" address.
  static int portOf(const std::string& address) {
    const auto colon = address.find(':', address.find('@'));
    return std::stoi(address.substr(colon + 1, address.find('/', colon) - colon - 1));
  }
  /// That address leading through this proxy.
  std::string relayed(std::string address) const {
    const auto colon = address.find(':', address.find('@'));
    const auto slash = address.find('/', colon);
    return address.replace(colon + 1, slash - colon - 1, std::to_string(port_));
  }
  // A relay checks the flag once a round and may then sit in a 20 ms poll, so bytes arriving just
  // after this call can still pass.
  void freeze() { frozen_ = true; }
  void thaw() { frozen_ = false; }

 private:
  static sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
  }
  void acceptLoop() {
    while (!stopping_) {
      pollfd wait{listener_, POLLIN, 0};
      // While frozen the kernel still completes handshakes into the backlog, so a client can
      // connect and then hears nothing.
      if (frozen_ || ::poll(&wait, 1, 20) <= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        continue;
      }
      const int client = ::accept(listener_, nullptr, nullptr);
      const int server = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address = loopback(upstreamPort_);
      if (client < 0 || ::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (client >= 0) ::close(client);
        ::close(server);
        continue;
      }
      const std::lock_guard lock(mutex_);
      sockets_.push_back(client);
      sockets_.push_back(server);
      threads_.emplace_back([this, client, server] { relay(client, server); });
    }
  }
  void relay(int a, int b) {
    char buffer[16384];
    while (!stopping_) {
      if (frozen_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        continue;
      }
      pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
      if (::poll(fds, 2, 20) <= 0) continue;
      for (int i = 0; i < 2; ++i) {
        // Hang-ups and errors count as readable, so that read() reports them and the pair is shut
        // down.
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
        if (got <= 0) {
          ::shutdown(a, SHUT_RDWR);
          ::shutdown(b, SHUT_RDWR);
          return;
        }
        // `1 - i` is the other socket of the pair.
        if (::write(fds[1 - i].fd, buffer, static_cast<std::size_t>(got)) != got) return;
      }
    }
  }

  int upstreamPort_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> frozen_{false};
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::vector<int> sockets_;
  std::vector<std::thread> threads_;  ///< relays, added by the acceptor
  std::thread acceptor_;
};

}  // namespace petrun::service::test
