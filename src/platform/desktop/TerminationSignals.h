#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace petrun::platform {

/// Ends the game promptly on SIGTERM, SIGINT or SIGHUP, whatever its frame is doing.
///
/// Responsible for turning the first such signal into a request the frame loop takes at its next
/// frame (`requested()`), and for ending the process itself, with exit status 128 + the signal,
/// when it has not been destroyed within `grace` of the signal (a frame or the teardown held up by
/// long work), or at once on a second signal. Every file the game writes goes to a temporary file
/// that is renamed into place, so ending at any moment leaves no file half-written. One per
/// process, made before everything it must cut short and destroyed after it; the handlers are
/// installed by the constructor (before SDL starts, which then leaves them alone) and the
/// defaults restored by the destructor.
class TerminationSignals {
 public:
  explicit TerminationSignals(std::chrono::milliseconds grace = std::chrono::seconds(3));
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  /// A termination signal arrived; the loop should end at the next frame.
  bool requested() const;

 private:
  void watch();

  std::chrono::milliseconds grace_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool finished_ = false;
  std::thread watchdog_;
};

}  // namespace petrun::platform
