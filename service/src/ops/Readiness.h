#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace petrun::service {

/// Whether the service can take requests now: the database answers within `answerWithin`, and
/// the process is not stopping.
///
/// Responsible for: probing every `every` on a thread of its own (a probe that hangs holds
/// only that thread), and answering at once from what the probes saw: not ready when the last
/// probe failed or took longer than `answerWithin`, or the one under way has already taken
/// longer. The first probe runs before start() returns.
class Readiness {
 public:
  /// Throws when the database does not answer; may block (up to its statement timeout).
  using Probe = std::function<void()>;
  using Clock = std::chrono::steady_clock;

  Readiness(Probe probe, Clock::duration every = std::chrono::milliseconds(500),
            Clock::duration answerWithin = std::chrono::seconds(1));
  ~Readiness();
  Readiness(const Readiness&) = delete;
  Readiness& operator=(const Readiness&) = delete;

  void start();
  /// From now on not ready ("stopping"): the load balancer moves new players elsewhere.
  void stopping();

  struct State {
    bool ready = false;
    std::string why;  ///< when not ready: "stopping", "database: <error>", "database did not answer within 1 s"
  };
  State state() const;

 private:
  void runOnce();
  void loop();

  const Probe probe_;
  const Clock::duration every_;
  const Clock::duration answerWithin_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool ended_ = false;
  bool probing_ = false;
  Clock::time_point probeStarted_;
  bool lastOk_ = false;
  std::string lastError_ = "not probed yet";
  std::thread thread_;
};

}  // namespace petrun::service
