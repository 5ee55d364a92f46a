// Latency of real clients while petrun-service, with its default settings and the RSA-2048 key
// the game pins (scripts/dev-cert), carries thousands of slow clients: trickling ones (one
// request byte every 3 s after their TLS handshake) and silent ones (a TCP connection that never
// starts TLS). The service cuts them at its deadlines and each reconnects at once, as an attacker
// would, so the service keeps making handshakes for them. The slow clients come 100 to an
// address, one address per /24 network. Prints the slow clients' reconnections per second and
// p50/p90/p99/max of fresh-connection and kept-alive requests, and a last line of JSON.
// Run by hand: petrun_bench_slow_clients [TRICKLING] [SILENT] [SECONDS]
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <httplib.h>

#include "support/ServiceProcess.h"
#include "support/TlsProbe.h"

namespace {
using namespace petrun::service::test;

constexpr int kPerAddress = 100;
constexpr int kSlowThreads = 16;
constexpr auto kTrickleEvery = std::chrono::seconds(3);
const std::string kHead = "GET /api/v2/general/version HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";

struct Latencies {
  std::vector<double> ms;
  int failed = 0;

  void print(const char* title) {
    const double p50 = quantile(ms, 0.50), p90 = quantile(ms, 0.90), p99 = quantile(ms, 0.99);
    std::printf("%-28s n=%zu failed=%d  p50 %.2f ms  p90 %.2f ms  p99 %.2f ms  max %.2f ms\n", title, ms.size(), failed,
                p50, p90, p99, ms.empty() ? 0.0 : ms.back());
  }
};

/// One slow client: trickling (TLS, then a byte of its head now and then) or silent (TCP only).
struct SlowClient {
  std::string from;
  bool trickling = true;
  std::unique_ptr<TlsProbe> probe;
  std::size_t sent = 0;

  bool connect(int port) {
    probe = std::make_unique<TlsProbe>(port, from, std::chrono::milliseconds(1000));
    sent = 0;
    if (!trickling) return probe->connected();
    return probe->startTls() && trickle();
  }
  bool trickle() { return probe->send(std::string(1, sent < kHead.size() ? kHead[sent++] : 's')); }
  /// One round: a byte more; false when the service has cut the connection.
  bool keepUp() { return !probe->readable() && (!trickling || trickle()); }
};
}  // namespace

int main(int argc, char** argv) {
  const int trickling = argc > 1 ? std::atoi(argv[1]) : 10'000;
  const int silent = argc > 2 ? std::atoi(argv[2]) : 0;
  const int seconds = argc > 3 ? std::atoi(argv[3]) : 30;
  std::signal(SIGPIPE, SIG_IGN);
  const rlim_t files = raiseOpenFileLimit();
  if (files < static_cast<rlim_t>(trickling + silent + 100)) {
    std::fprintf(stderr, "open-file limit %llu is too low for %d connections\n", static_cast<unsigned long long>(files),
                 trickling + silent);
    return 1;
  }
  ServiceFolder folder;
  if (!folder.ok()) return 1;
  const ServiceProcess service(folder, "{}");
  if (!service.up()) return 1;
  const int port = service.port();

  std::vector<SlowClient> slow;
  for (int i = 0; i < trickling; ++i) slow.push_back({"127.1." + std::to_string(i / kPerAddress) + ".1", true, {}, 0});
  for (int i = 0; i < silent; ++i) slow.push_back({"127.2." + std::to_string(i / kPerAddress) + ".1", false, {}, 0});

  std::atomic<bool> running = true;
  std::atomic<long> reconnects = 0;
  std::atomic<long> refused = 0;
  std::atomic<int> connected = 0;
  std::vector<std::thread> slowThreads;
  for (int t = 0; t < kSlowThreads; ++t) {
    slowThreads.emplace_back([&, t] {
      for (std::size_t i = t; i < slow.size(); i += kSlowThreads) {
        if (!slow[i].connect(port)) ++refused;
      }
      ++connected;
      while (running) {
        const auto roundStart = Clock::now();
        for (std::size_t i = t; i < slow.size() && running; i += kSlowThreads) {
          if (slow[i].keepUp()) continue;
          ++reconnects;
          if (!slow[i].connect(port)) ++refused;
        }
        while (running && Clock::now() - roundStart < kTrickleEvery) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    });
  }
  const auto setUp = Clock::now();
  while (connected < kSlowThreads) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::printf("open: %d trickling, %d silent (set up in %.1f s, %ld refused)\n", trickling, silent,
              millisSince(setUp) / 1000, refused.load());

  Latencies fresh, kept;
  httplib::SSLClient keepAlive("127.0.0.1", port);
  keepAlive.enable_server_certificate_verification(false);
  keepAlive.set_read_timeout(5, 0);
  keepAlive.set_keep_alive(true);
  keepAlive.set_tcp_nodelay(true);
  const long reconnectsBefore = reconnects;
  const auto measuring = Clock::now();
  while (millisSince(measuring) < seconds * 1000.0) {
    httplib::SSLClient c("127.0.0.1", port);
    c.enable_server_certificate_verification(false);
    c.set_connection_timeout(5, 0);
    c.set_read_timeout(5, 0);
    c.set_tcp_nodelay(true);
    auto start = Clock::now();
    const auto reply = c.Get("/api/v2/general/version");
    if (reply && reply->status == 200) fresh.ms.push_back(millisSince(start));
    else ++fresh.failed;
    start = Clock::now();
    const auto again = keepAlive.Get("/api/v2/general/version");
    if (again && again->status == 200) kept.ms.push_back(millisSince(start));
    else ++kept.failed;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const double reconnectsPerSecond = static_cast<double>(reconnects - reconnectsBefore) / seconds;
  running = false;
  for (auto& thread : slowThreads) thread.join();
  std::printf("slow clients reconnected %.0f times a second while measuring (%ld refused in all)\n",
              reconnectsPerSecond, refused.load());
  fresh.print("fresh connection + request");
  kept.print("kept-alive request");
  std::printf(
      "{\"trickling\": %d, \"silent\": %d, \"reconnects_per_s\": %.1f, \"fresh_requests\": %zu, \"fresh_failed\": %d, "
      "\"fresh_p99_ms\": %.3f, \"kept_requests\": %zu, \"kept_failed\": %d, \"kept_p99_ms\": %.3f}\n",
      trickling, silent, reconnectsPerSecond, fresh.ms.size(), fresh.failed, quantile(fresh.ms, 0.99), kept.ms.size(),
      kept.failed, quantile(kept.ms, 0.99));
  return 0;
}
