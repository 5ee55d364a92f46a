#pragma once

#include <algorithm>
#include <cstdint>

namespace petrun::engine {

/// The clocks of the frame loop.
///
/// Responsible for the scaled and unscaled frame deltas, the time scale (0 pauses everything that
/// runs on scaled time: fixed steps, delayed calls, scaled waits and tweens), the fixed physics
/// step and the frame count. Only the Engine advances it. Inside a fixed step deltaTime() is the
/// fixed step. Realtime is the sum of the uncapped frame times given to the engine, so headless
/// runs with a fixed frame time are reproducible.
class Time {
 public:
  /// Scaled seconds of this frame (the fixed step while inside one).
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime() : static_cast<float>(scaledDelta_); }
  /// Seconds of this frame, ignoring the time scale (capped by the engine's maximum frame time).
  float unscaledDeltaTime() const { return static_cast<float>(unscaledDelta_); }
  float timeScale() const { return timeScale_; }
  /// Negative scales are treated as 0.
  void setTimeScale(float scale) { timeScale_ = std::max(0.0f, scale); }
  /// Seconds of scaled time per physics step.
  static constexpr float fixedDeltaTime() { return 0.02f; }
  /// Scaled seconds since start.
  float time() const { return static_cast<float>(scaledClock_); }
  float realtimeSinceStartup() const { return static_cast<float>(realClock_); }
  /// Frames begun so far: 1 during the first frame.
  std::int64_t frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }

  /// Double-precision clocks for schedulers that compare against due times.
  double scaledClock() const { return scaledClock_; }
  double realClock() const { return realClock_; }

 private:
  friend class Engine;

  /// Starts a frame of `frameSeconds` real seconds, capped at `maxFrameSeconds` for the deltas.
  void beginFrame(double frameSeconds, double maxFrameSeconds) {
    unscaledDelta_ = std::clamp(frameSeconds, 0.0, maxFrameSeconds);
    scaledDelta_ = unscaledDelta_ * timeScale_;
    scaledClock_ += scaledDelta_;
    realClock_ += std::max(0.0, frameSeconds);
    fixedAccumulator_ += scaledDelta_;
    ++frameCount_;
  }
  /// True (and consumes one step) while a whole fixed step of scaled time is due.
  bool takeFixedStep() {
    // The tolerance keeps float frame times such as 1/60 from losing a step to rounding.
    constexpr double tolerance = 1e-7;
    if (fixedAccumulator_ + tolerance < fixedDeltaTime()) return false;
    fixedAccumulator_ -= fixedDeltaTime();
    return true;
  }
  void setInFixedStep(bool inside) { inFixedStep_ = inside; }

  double scaledDelta_ = 0.0;
  double unscaledDelta_ = 0.0;
  double scaledClock_ = 0.0;
  double realClock_ = 0.0;
  double fixedAccumulator_ = 0.0;
  float timeScale_ = 1.0f;
  std::int64_t frameCount_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace petrun::engine
