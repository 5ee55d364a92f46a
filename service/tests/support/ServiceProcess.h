#pragma once

// A petrun-service (or another server) started as a process of its own by a test or a benchmark,
// in a folder of its own, on a free loopback port, optionally held to a set of cores; its
// resident memory read from /proc.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace petrun::service::test {

using Clock = std::chrono::steady_clock;

inline double millisSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline int freePort() {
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

/// True once something accepts TCP connections on the loopback port (waits at most 10 s).
inline bool waitForPort(int port) {
  for (int i = 0; i < 200; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<uint16_t>(port));
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool up = ::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0;
    ::close(fd);
    if (up) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

/// The cores this process may run on, in order.
inline std::vector<int> allowedCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> cores;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return cores;
  for (int core = 0; core < CPU_SETSIZE; ++core) {
    if (CPU_ISSET(core, &set)) cores.push_back(core);
  }
  return cores;
}

inline void pinTo(const std::vector<int>& cores) {
  if (cores.empty()) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  for (const int core : cores) CPU_SET(core, &set);
  sched_setaffinity(0, sizeof set, &set);
}

/// Resident memory of a process in KiB (VmRSS), 0 when it cannot be read.
inline long residentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

/// CPU seconds (user and system) a process and its children have used so far, from /proc.
inline double cpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto afterName = text.rfind(')');
  if (afterName == std::string::npos) return 0;
  std::istringstream fields(text.substr(afterName + 2));
  std::string field;
  long ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::atol(field.c_str());  // utime, stime
  }
  double seconds = static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
  std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  for (pid_t child = 0; children >> child;) seconds += cpuSeconds(child);
  return seconds;
}

/// A temporary folder holding an RSA-2048 certificate for 127.0.0.1 made by scripts/dev-cert
/// (the key form the game pins), removed at the end.
class ServiceFolder {
 public:
  ServiceFolder() : path_(std::filesystem::temp_directory_path() / ("petrun-service-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
    const std::string command = std::string("'") + PETRUN_SOURCE_DIR + "/scripts/dev-cert' '" + path_.string() + "' >/dev/null";
    ok_ = std::system(command.c_str()) == 0;
  }
  ~ServiceFolder() { std::filesystem::remove_all(path_); }
  ServiceFolder(const ServiceFolder&) = delete;
  ServiceFolder& operator=(const ServiceFolder&) = delete;

  bool ok() const { return ok_; }
  const std::filesystem::path& path() const { return path_; }
  std::string cert() const { return (path_ / "cert.pem").string(); }
  std::string key() const { return (path_ / "key.pem").string(); }

 private:
  std::filesystem::path path_;
  bool ok_ = false;
};

/// A child process started with `arguments`, on `cores` when given, its output thrown away;
/// stopped with SIGTERM at the end.
class ChildProcess {
 public:
  ChildProcess(std::vector<std::string> arguments, const std::vector<int>& cores) {
    pid_ = ::fork();
    if (pid_ != 0) return;
    pinTo(cores);
    std::freopen("/dev/null", "r", stdin);
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    std::_Exit(127);
  }
  ~ChildProcess() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

/// petrun-service on a free loopback port (its admin listener on another) with a fresh SQLite database in `folder`, the
/// folder's certificate and `configJson` as its config file.
class ServiceProcess {
 public:
  ServiceProcess(const ServiceFolder& folder, const std::string& configJson, const std::vector<int>& cores = {})
      : port_(freePort()), process_(arguments(folder, configJson, port_), cores) {
    up_ = waitForPort(port_);
  }

  bool up() const { return up_; }
  int port() const { return port_; }
  pid_t pid() const { return process_.pid(); }

 private:
  static std::vector<std::string> arguments(const ServiceFolder& folder, const std::string& configJson, int port) {
    const auto& dir = folder.path();
    std::ofstream(dir / "secret") << "local-client-secret-0123456789abcdef\n";
    std::filesystem::permissions(dir / "secret", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::ofstream(dir / "service.json") << configJson;
    std::filesystem::remove(dir / "service.sqlite");
    return {PETRUN_SERVICE_BINARY,
            "--listen", "127.0.0.1:" + std::to_string(port),
            "--admin-listen", "127.0.0.1:0",
            "--cert", folder.cert(),
            "--key", folder.key(),
            "--db", "sqlite:" + (dir / "service.sqlite").string(),
            "--client-secret-file", (dir / "secret").string(),
            "--otp-outbox", (dir / "outbox").string(),
            "--config", (dir / "service.json").string(),
            "--log-file", (dir / "service.log").string()};
  }

  int port_;
  ChildProcess process_;
  bool up_ = false;
};

/// p-th quantile (0..1) of `values`, which it sorts; 0 when empty.
inline double quantile(std::vector<double>& values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<std::size_t>(q * static_cast<double>(values.size())))];
}

}  // namespace petrun::service::test
