#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace petrun::test {

/// A program started in the background with its output (stdout and stderr) appended to a file,
/// that a test can signal, stop or kill at the moment it chooses.
///
/// Responsible for: starting without a shell (`started()` is false when it could not), reading
/// what it printed so far, signalling it, killing it (SIGKILL: no handler runs, as when a phone
/// ends an app) or stopping it (SIGTERM), and waiting for its exit, within a bound or not. The
/// destructor kills a child still running.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& command, std::filesystem::path output) : output_(std::move(output)) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, output_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    std::vector<char*> argv;
    for (const auto& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&files);
  }
  ~ChildProcess() { kill(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  std::string output() const {
    std::ifstream in(output_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  /// Waits (up to `bound`) until the output holds `text`; false when it never did.
  bool waitForOutput(const std::string& text, std::chrono::milliseconds bound) const {
    const auto until = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < until) {
      if (output().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  void signal(int number) const {
    if (started()) ::kill(pid_, number);
  }

  /// Whether it has ended (without waiting); a program that never started has.
  bool ended() { return reap(WNOHANG); }
  /// The raw wait status once it ended within `bound`; nullopt while it still runs.
  std::optional<int> waitForExit(std::chrono::milliseconds bound) {
    const auto until = std::chrono::steady_clock::now() + bound;
    while (!ended()) {
      if (std::chrono::steady_clock::now() >= until) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status_;
  }
  /// Waits for the end; the exit status, or -1 when a signal ended it (or it never started).
  int wait() {
    reap(0);
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
  }
  /// Ends it at once, whatever it is doing; false when it had already ended.
  bool kill() {
    if (ended()) return false;
    ::kill(pid_, SIGKILL);
    wait();
    return true;
  }
  /// Asks it to end (SIGTERM) and waits until it has.
  void stop() {
    if (ended()) return;
    ::kill(pid_, SIGTERM);
    wait();
  }

 private:
  /// Collects the exit once (`flags` 0 waits for it); true once it has ended.
  bool reap(int flags) {
    if (!started() || exited_) return true;
    if (::waitpid(pid_, &status_, flags) != pid_) return false;
    exited_ = true;
    return true;
  }

  std::filesystem::path output_;
  pid_t pid_ = -1;
  bool exited_ = false;
  /// The raw wait status once exited; a signal-ended status (SIGKILL) for one that never started.
  int status_ = SIGKILL;
};

/// Waits up to `timeout` for the file to exist; false when it did not appear.
inline bool waitForFile(const std::filesystem::path& file, std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (!std::filesystem::exists(file)) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace petrun::test
