// Resident memory of petrun-service per idle TLS connection, and what it gives back after a
// flood. The service (RSA-2048 key as the game pins it, default settings but deadlines of
// 120 s so that the connections stay open while they are counted) takes CONNECTIONS kept-alive
// connections from as many loopback addresses; each sends one small request and waits. Then each
// sends a request with a 12 KB body and waits again. Then all close. The service's VmRSS is read
// after each step (the last one after the service's memory upkeep has had time to run). Prints
// one JSON object. Run by hand: petrun_bench_idle_memory [CONNECTIONS]
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "support/ServiceProcess.h"
#include "support/TlsProbe.h"

namespace {
using namespace petrun::service::test;

constexpr int kOpeners = 8;

/// Client i's address: one connection per address, 100 addresses per /24 network.
std::string addressOf(int i) { return "127.10." + std::to_string(i / 100) + "." + std::to_string(1 + i % 100); }

bool requestOnce(TlsProbe& probe, const std::string& request) {
  if (!probe.send(request)) return false;
  const std::string reply = probe.readSome();
  return reply.starts_with("HTTP/1.1 ");
}

/// Runs `step` for every connection, from several threads; the number that failed.
int forEach(int count, const std::function<bool(int)>& step) {
  std::atomic<int> failed = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kOpeners; ++t) {
    threads.emplace_back([&, t] {
      for (int i = t; i < count; i += kOpeners) failed += step(i) ? 0 : 1;
    });
  }
  for (auto& thread : threads) thread.join();
  return failed;
}

/// VmRSS once it has stopped moving (the service may still be finishing up).
long settledKiB(pid_t pid) {
  long last = residentKiB(pid);
  for (int i = 0; i < 20; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    const long now = residentKiB(pid);
    if (std::labs(now - last) < 64) return now;
    last = now;
  }
  return last;
}
}  // namespace

int main(int argc, char** argv) {
  const int connections = argc > 1 ? std::atoi(argv[1]) : 4000;
  if (raiseOpenFileLimit() < static_cast<rlim_t>(connections + 100)) return 1;
  ServiceFolder folder;
  if (!folder.ok()) return 1;
  const ServiceProcess service(folder, R"({"requestDeadlineMs": 120000, "handshakeDeadlineMs": 120000})");
  if (!service.up()) return 1;

  const std::string small = "GET /api/v2/general/version HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  // Refused (405) without touching the database, so that what grows is the connections' own.
  const std::string body = "filler=" + std::string(12'000, 'r');
  const std::string large = "POST /api/v2/general/version HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                            "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\n\r\n" + body;
  {
    TlsProbe warm(service.port());
    warm.startTls();
    requestOnce(warm, small);
  }
  const long baseline = settledKiB(service.pid());

  std::vector<std::unique_ptr<TlsProbe>> probes(static_cast<std::size_t>(connections));
  const auto setUp = Clock::now();
  const int openFailed = forEach(connections, [&](int i) {
    probes[i] = std::make_unique<TlsProbe>(service.port(), addressOf(i), std::chrono::milliseconds(10'000));
    return probes[i]->startTls() && requestOnce(*probes[i], small);
  });
  const double setUpSeconds = millisSince(setUp) / 1000;
  const long idle = settledKiB(service.pid());
  const int largeFailed = forEach(connections, [&](int i) { return requestOnce(*probes[i], large); });
  const long idleAfterLarge = settledKiB(service.pid());
  probes.clear();
  // The service gives freed memory back in its upkeep, which runs every few seconds.
  std::this_thread::sleep_for(std::chrono::seconds(6));
  const long closed = settledKiB(service.pid());

  const double perIdle = static_cast<double>(idle - baseline) / connections;
  const double perIdleAfterLarge = static_cast<double>(idleAfterLarge - baseline) / connections;
  std::printf(
      "{\"connections\": %d, \"open_failed\": %d, \"large_failed\": %d, \"set_up_s\": %.1f, \"baseline_kib\": %ld, "
      "\"idle_kib\": %ld, \"idle_after_large_kib\": %ld, \"closed_kib\": %ld, \"per_idle_connection_kib\": %.2f, "
      "\"per_idle_connection_after_large_kib\": %.2f, \"kept_after_close_kib\": %ld}\n",
      connections, openFailed, largeFailed, setUpSeconds, baseline, idle, idleAfterLarge, closed, perIdle,
      perIdleAfterLarge, closed - baseline);
  return 0;
}
