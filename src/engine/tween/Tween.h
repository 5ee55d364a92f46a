#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/core/Vec2.h"
#include "engine/tween/Ease.h"

namespace petrun::engine {

class GameObject;
class Log;
class Time;

using TweenId = std::uint64_t;

/// One running tween: a value, a position or a scale moving from a start to an end over time.
///
/// Responsible for its timing (delay, duration, loops, scaled or unscaled time), its curve and its
/// callbacks. Setters return the tween for chaining right after it was created; keep its id()
/// rather than the reference, which is only valid until it completes or is cancelled. Callbacks
/// run in the frame's tween step and may start or cancel tweens (their own included).
class Tween {
 public:
  enum class Kind { Value, MoveLocal, MoveWorld, Scale };
  /// Which components of a position or scale it drives.
  enum class Axes { Both, X, Y };

  Tween(TweenId id, Kind kind, GameObject* target, Log& log);
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  TweenId id() const { return id_; }
  GameObject* target() const { return target_; }

  Tween& setEase(Ease ease);
  /// An unknown name keeps the current curve and logs a warning.
  Tween& setEase(std::string_view name);
  /// Seconds before it starts; the start value of a move or scale is read when it starts.
  Tween& setDelay(float seconds);
  /// Run on unscaled time (keeps moving at time scale 0).
  Tween& setUnscaled(bool unscaled);
  /// Called every tween step with the current value (value tweens) or eased fraction (others).
  Tween& onUpdate(std::function<void(float)> callback);
  /// Called once after the last loop has reached its end value.
  Tween& onComplete(std::function<void()> callback);
  /// Plays `count` times (-1 forever); ping-pong plays every second pass backwards.
  Tween& setLoops(int count, bool pingPong = false);

 private:
  friend class Tweens;

  /// Advances by the frame's delta; true once finished.
  bool step(const Time& time);
  void begin();
  void apply(float eased);
  Vec2 current() const;
  void write(Vec2 value) const;

  TweenId id_;
  Kind kind_;
  GameObject* target_;
  Log& log_;
  Axes axes_ = Axes::Both;
  Vec2 from_;
  Vec2 to_;
  bool fromGiven_ = false;
  float duration_ = 0.0f;
  float delay_ = 0.0f;
  float elapsed_ = 0.0f;
  int loops_ = 1;
  int loopsDone_ = 0;
  bool pingPong_ = false;
  bool unscaled_ = false;
  bool started_ = false;
  bool cancelled_ = false;
  Ease ease_ = Ease::linear;
  std::function<void(float)> onUpdate_;
  std::function<void()> onComplete_;
};

}  // namespace petrun::engine
