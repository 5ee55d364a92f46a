// TLS handshakes per second with the RSA-2048 key the game pins (scripts/dev-cert): openssl
// s_server, nginx (one worker per core, TLS 1.2 and 1.3, session tickets on) and petrun-service
// (default settings) held to the same cores, one after the other,
// each flooded by the same client threads doing full handshakes (no session resumed, X25519 as
// the game offers it); and, during the service's flood, the latency of requests on a kept-alive
// connection (handshake work must not hold up connections that are already open). Also the CPU
// time each server spent per handshake, which a loaded machine disturbs less than the rate.
// Prints one JSON object. Run by hand: petrun_bench_handshakes [SECONDS] [SERVER_CORES] [CLIENT_THREADS]
#include <netinet/tcp.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include <httplib.h>
#include <openssl/ssl.h>

#include "support/ServiceProcess.h"

namespace {
using namespace petrun::service::test;

/// One full handshake on a new connection, then an abortive close (no TIME_WAIT left behind,
/// so that the loopback ports last the whole run).
bool handshakeOnce(SSL_CTX* context, int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(static_cast<uint16_t>(port));
  target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  const linger abortive{1, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
  bool done = false;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0) {
    SSL* ssl = SSL_new(context);
    SSL_set_fd(ssl, fd);
    done = SSL_connect(ssl) == 1;
    SSL_free(ssl);
  }
  ::close(fd);
  return done;
}

struct Flood {
  double perSecond = 0;
  long failed = 0;
  double cpuMsEach = 0;  ///< CPU the server (and its children) used per handshake
};

/// Handshakes per second over `seconds` from `threads` threads on `cores`, after one second of
/// warm-up, against the server process `server`.
Flood flood(pid_t server, int port, int seconds, int threads, const std::vector<int>& cores) {
  SSL_CTX* context = SSL_CTX_new(TLS_client_method());
  SSL_CTX_set1_groups_list(context, "X25519:P-256");
  SSL_CTX_set_session_cache_mode(context, SSL_SESS_CACHE_OFF);
  std::atomic<bool> counting = false;
  std::atomic<bool> stop = false;
  std::atomic<long> done = 0;
  std::atomic<long> failed = 0;
  std::vector<std::thread> workers;
  for (int i = 0; i < threads; ++i) {
    workers.emplace_back([&] {
      pinTo(cores);
      while (!stop) {
        const bool ok = handshakeOnce(context, port);
        if (counting) (ok ? done : failed) += 1;
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));
  counting = true;
  const auto start = Clock::now();
  const double cpuBefore = cpuSeconds(server);
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  counting = false;
  const double cpu = cpuSeconds(server) - cpuBefore;
  const double elapsed = millisSince(start) / 1000;
  stop = true;
  for (auto& worker : workers) worker.join();
  SSL_CTX_free(context);
  return {static_cast<double>(done) / elapsed, failed, done > 0 ? cpu * 1000 / static_cast<double>(done) : 0};
}
}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
  const int serverCores = argc > 2 ? std::atoi(argv[2]) : 1;
  const int clientThreads = argc > 3 ? std::atoi(argv[3]) : 8;
  std::signal(SIGPIPE, SIG_IGN);
  const std::vector<int> cores = allowedCores();
  if (static_cast<int>(cores.size()) < serverCores + 1) {
    std::fprintf(stderr, "needs more than %d cores\n", serverCores);
    return 1;
  }
  const std::vector<int> server(cores.end() - serverCores, cores.end());
  const std::vector<int> client(cores.begin(), cores.end() - serverCores);
  ServiceFolder folder;
  if (!folder.ok()) return 1;

  Flood reference;
  {
    const int port = freePort();
    ChildProcess sServer({"openssl", "s_server", "-quiet", "-www", "-accept", "127.0.0.1:" + std::to_string(port),
                          "-cert", folder.cert(), "-key", folder.key(), "-groups", "X25519:P-256"},
                         server);
    if (!waitForPort(port)) return 1;
    reference = flood(sServer.pid(), port, seconds, clientThreads, client);
  }

  Flood nginx;
  {
    const int port = freePort();
    const auto& dir = folder.path();
    std::ofstream(dir / "nginx.conf") << "worker_processes " << serverCores << ";\n"
                                      << "pid " << (dir / "nginx.pid").string() << ";\n"
                                      << "error_log " << (dir / "nginx.err").string() << ";\n"
                                      << "events { worker_connections 4096; }\n"
                                      << "http { access_log off; server { listen 127.0.0.1:" << port << " ssl;\n"
                                      << "  ssl_certificate " << folder.cert() << "; ssl_certificate_key " << folder.key() << ";\n"
                                      << "  ssl_protocols TLSv1.2 TLSv1.3; ssl_ecdh_curve X25519:prime256v1;\n"
                                      << "  location / { return 200 '{}'; } } }\n";
    ChildProcess nginxProcess({"nginx", "-p", dir.string(), "-c", (dir / "nginx.conf").string(), "-g", "daemon off;"}, server);
    if (!waitForPort(port)) return 1;
    nginx = flood(nginxProcess.pid(), port, seconds, clientThreads, client);
  }

  Flood service;
  std::vector<double> kept;
  int keptFailed = 0;
  {
    const ServiceProcess petrun(folder, "{}", server);
    if (!petrun.up()) return 1;
    std::atomic<bool> measuring = true;
    std::thread probe([&] {
      pinTo(client);
      httplib::SSLClient keepAlive("127.0.0.1", petrun.port());
      keepAlive.enable_server_certificate_verification(false);
      keepAlive.set_read_timeout(5, 0);
      keepAlive.set_keep_alive(true);
      keepAlive.set_tcp_nodelay(true);
      keepAlive.Get("/api/v2/general/version");  // the handshake, before the flood
      std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // past the flood's warm-up
      while (measuring) {
        const auto start = Clock::now();
        const auto reply = keepAlive.Get("/api/v2/general/version");
        if (reply && reply->status == 200) kept.push_back(millisSince(start));
        else ++keptFailed;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
    service = flood(petrun.pid(), petrun.port(), seconds, clientThreads, client);
    measuring = false;
    probe.join();
  }

  const double ratio = reference.perSecond > 0 ? service.perSecond / reference.perSecond : 0;
  const double nginxRatio = nginx.perSecond > 0 ? service.perSecond / nginx.perSecond : 0;
  const std::size_t keptCount = kept.size();
  const double keptP50 = quantile(kept, 0.5);
  const double keptP99 = quantile(kept, 0.99);
  std::printf(
      "{\"server_cores\": %d, \"client_threads\": %d, \"s_server_per_s\": %.1f, \"s_server_failed\": %ld, "
      "\"nginx_per_s\": %.1f, \"nginx_failed\": %ld, \"service_per_s\": %.1f, \"service_failed\": %ld, "
      "\"ratio\": %.3f, \"nginx_ratio\": %.3f, \"s_server_cpu_ms\": %.3f, \"nginx_cpu_ms\": %.3f, "
      "\"service_cpu_ms\": %.3f, \"kept_alive_requests\": %zu, "
      "\"kept_alive_failed\": %d, \"kept_alive_p50_ms\": %.3f, \"kept_alive_p99_ms\": %.3f, "
      "\"kept_alive_max_ms\": %.3f}\n",
      serverCores, clientThreads, reference.perSecond, reference.failed, nginx.perSecond, nginx.failed,
      service.perSecond, service.failed, ratio, nginxRatio, reference.cpuMsEach, nginx.cpuMsEach, service.cpuMsEach,
      keptCount, keptFailed, keptP50, keptP99, kept.empty() ? 0.0 : kept.back());
  return 0;
}
