#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace petrun::engine {

/// The Engine's tweens: creates them and advances them once per frame.
///
/// Responsible for starting move, scale and value tweens, stepping them in the frame's tween step
/// (scaled time unless a tween asks for unscaled), and cancelling them by id or by object. A
/// tween whose object is destroyed stops without further callbacks. Tweens started from a
/// callback first step on the next frame. Steady stepping allocates nothing.
class Tweens {
 public:
  explicit Tweens(Log& log) : log_(log) {}
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;
  ~Tweens();

  Tween& moveLocal(GameObject& object, Vec2 to, float seconds);
  Tween& moveLocalX(GameObject& object, float to, float seconds);
  Tween& moveLocalY(GameObject& object, float to, float seconds);
  /// World position.
  Tween& move(GameObject& object, Vec2 to, float seconds);
  Tween& moveX(GameObject& object, float to, float seconds);
  Tween& moveY(GameObject& object, float to, float seconds);
  Tween& scale(GameObject& object, Vec2 to, float seconds);
  Tween& value(float from, float to, float seconds, std::function<void(float)> onUpdate);
  /// A value tween that belongs to an object: cancelled with it, and when it is destroyed.
  Tween& value(GameObject& owner, float from, float to, float seconds, std::function<void(float)> onUpdate);

  /// Stops every tween of the object, without callbacks.
  void cancel(GameObject& object);
  void cancel(TweenId id);
  bool isTweening(GameObject& object) const;
  bool isRunning(TweenId id) const;
  std::size_t count() const { return tweens_.size(); }

  /// Advances every tween by this frame's delta. Called by the Engine.
  void tick(const Time& time);

 private:
  Tween& add(Tween::Kind kind, GameObject* target, Vec2 to, float seconds, Tween::Axes axes);
  /// Drops finished and cancelled tweens.
  void sweep();

  Log& log_;
  std::vector<std::unique_ptr<Tween>> tweens_;
  TweenId nextId_ = 1;
  bool ticking_ = false;
};

}  // namespace petrun::engine
