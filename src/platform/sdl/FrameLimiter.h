#pragma once

#include <functional>

namespace petrun::platform {

/// Paces the frame loop to a target frame rate.
///
/// Responsible for waiting until the next frame is due and measuring the real time between
/// frames. A loop that falls behind by more than one frame starts afresh instead of rushing
/// to catch up. The clock and the sleep are injectable so the pacing can be tested without waiting.
class FrameLimiter {
 public:
  using Clock = std::function<double()>;       ///< seconds, monotonic
  using Sleep = std::function<void(double)>;   ///< sleeps about that many seconds

  /// SDL's performance counter and SDL_Delay.
  FrameLimiter();
  FrameLimiter(Clock clock, Sleep sleep);

  /// 0 or less: no waiting.
  void setTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }
  int targetFrameRate() const { return targetFrameRate_; }

  /// Waits until the next frame is due; returns the seconds since the previous call returned.
  double waitForNextFrame();
  /// Seconds since the previous frame began, without waiting: for a host that paces the frames
  /// itself (a browser's animation frames).
  double sinceLastFrame();

 private:
  Clock clock_;
  Sleep sleep_;
  int targetFrameRate_ = 60;
  double nextFrameAt_ = -1.0;
  double lastFrameAt_ = -1.0;
};

}  // namespace petrun::platform
