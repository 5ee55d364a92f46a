// Latency of real clients while the service holds thousands of slow clients: trickling ones
// (one request byte every 3 s after their TLS handshake) and silent ones (a TCP connection that
// never starts TLS). Starts petrun-service on a free loopback port with a throwaway SQLite
// database and prints p50/p90/p99/max of fresh-connection and kept-alive requests.
// Run by hand: petrun_bench_slow_clients [TRICKLING] [SILENT] [REQUESTS]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include <httplib.h>

#include "support/TlsProbe.h"

namespace {
using petrun::service::test::TlsProbe;
using Clock = std::chrono::steady_clock;
constexpr int kPerAddress = 100;  // the slow clients spread over 127.0.1.x and 127.0.2.x

int freePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

pid_t startService(const std::filesystem::path& dir, int port) {
  const std::string cert = (dir / "cert.pem").string();
  const std::string key = (dir / "key.pem").string();
  const std::string keygen = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout '" +
                             key + "' -out '" + cert + "' -days 2 -subj /CN=127.0.0.1 2>/dev/null";
  if (std::system(keygen.c_str()) != 0) return -1;
  std::ofstream(dir / "secret") << "bench-client-secret-0123456789abcdef\n";
  std::filesystem::permissions(dir / "secret", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // Deadlines far beyond the run, so that every slow client stays open while we measure.
  std::ofstream(dir / "service.json") << R"({"requestDeadlineMs": 600000, "handshakeDeadlineMs": 600000})";
  const pid_t pid = ::fork();
  if (pid == 0) {
    const std::string listen = "127.0.0.1:" + std::to_string(port);
    const std::string db = "sqlite:" + (dir / "service.sqlite").string();
    const std::string secret = (dir / "secret").string();
    const std::string outbox = (dir / "outbox").string();
    const std::string config = (dir / "service.json").string();
    const std::string logFile = (dir / "service.log").string();
    std::freopen("/dev/null", "w", stderr);
    ::execl(PETRUN_SERVICE_BINARY, "petrun-service", "--listen", listen.c_str(), "--cert", cert.c_str(), "--key",
            key.c_str(), "--db", db.c_str(), "--client-secret-file", secret.c_str(), "--otp-outbox", outbox.c_str(),
            "--config", config.c_str(), "--log-file", logFile.c_str(), static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  return pid;
}

void printLatencies(const char* title, std::vector<double> ms, int failures) {
  std::sort(ms.begin(), ms.end());
  const auto at = [&](double q) { return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))]; };
  std::printf("%-28s n=%zu failed=%d  p50 %.2f ms  p90 %.2f ms  p99 %.2f ms  max %.2f ms\n", title, ms.size(), failures,
              at(0.50), at(0.90), at(0.99), ms.empty() ? 0.0 : ms.back());
}

double millisSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}
}  // namespace

int main(int argc, char** argv) {
  const int trickling = argc > 1 ? std::atoi(argv[1]) : 5000;
  const int silent = argc > 2 ? std::atoi(argv[2]) : 5000;
  const int requests = argc > 3 ? std::atoi(argv[3]) : 1000;
  const rlim_t files = petrun::service::test::raiseOpenFileLimit();
  if (files < static_cast<rlim_t>(trickling + silent + 100)) {
    std::fprintf(stderr, "open-file limit %llu is too low for %d connections\n", static_cast<unsigned long long>(files),
                 trickling + silent);
    return 1;
  }
  const auto dir = std::filesystem::temp_directory_path() / ("petrun-slow-clients-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const int port = freePort();
  const pid_t service = startService(dir, port);
  if (service < 0) return 1;
  bool up = false;
  for (int i = 0; i < 200 && !up; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    up = TlsProbe(port).connected();
  }

  const std::string head = "GET /api/v2/general/version HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
  std::vector<std::unique_ptr<TlsProbe>> slow;
  const auto setUp = Clock::now();
  for (int i = 0; up && i < trickling; ++i) {
    auto probe = std::make_unique<TlsProbe>(port, "127.0.1." + std::to_string(1 + i / kPerAddress));
    if (probe->startTls() && probe->send(head.substr(0, 1))) slow.push_back(std::move(probe));
  }
  const std::size_t trickled = slow.size();
  for (int i = 0; up && i < silent; ++i) {
    auto probe = std::make_unique<TlsProbe>(port, "127.0.2." + std::to_string(1 + i / kPerAddress));
    if (probe->connected()) slow.push_back(std::move(probe));
  }
  std::printf("open: %zu trickling, %zu silent (set up in %.1f s)\n", trickled, slow.size() - trickled,
              millisSince(setUp) / 1000);

  std::atomic<bool> measuring = true;
  std::thread trickle([&] {
    for (std::size_t round = 1; measuring; ++round) {
      for (std::size_t i = 0; i < trickled; ++i) slow[i]->send(std::string(1, head[1 + round % (head.size() - 1)]));
      for (int tick = 0; tick < 30 && measuring; ++tick) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });

  std::vector<double> fresh, kept;
  int freshFailed = 0, keptFailed = 0;
  httplib::SSLClient keepAlive("127.0.0.1", port);
  keepAlive.enable_server_certificate_verification(false);
  keepAlive.set_read_timeout(5, 0);
  keepAlive.set_keep_alive(true);
  keepAlive.set_tcp_nodelay(true);
  for (int i = 0; up && i < requests; ++i) {
    httplib::SSLClient c("127.0.0.1", port);
    c.enable_server_certificate_verification(false);
    c.set_connection_timeout(5, 0);
    c.set_read_timeout(5, 0);
    c.set_tcp_nodelay(true);
    auto start = Clock::now();
    const auto reply = c.Get("/api/v2/general/version");
    if (reply && reply->status == 200) fresh.push_back(millisSince(start));
    else ++freshFailed;
    start = Clock::now();
    const auto again = keepAlive.Get("/api/v2/general/version");
    if (again && again->status == 200) kept.push_back(millisSince(start));
    else ++keptFailed;
  }
  measuring = false;
  trickle.join();
  printLatencies("fresh connection + request", fresh, freshFailed);
  printLatencies("kept-alive request", kept, keptFailed);

  slow.clear();
  ::kill(service, SIGTERM);
  ::waitpid(service, nullptr, 0);
  std::filesystem::remove_all(dir);
  return up ? 0 : 1;
}
