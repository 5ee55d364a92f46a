/*
 * Advances one tween per frame: step() uses up the delay, captures the start value, eases the
 * elapsed time, writes the result to the target and handles loops. Its true result tells the owner
 * to drop the tween, whether it finished or was cancelled.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/services/Log.h"

namespace petrun::engine {

namespace {
/// Exactly `to` at the end and `from` at the start, whatever the rounding in between.
float mix(float from, float to, float eased) {
  if (eased == 1.0f) return to;
  if (eased == 0.0f) return from;
  // Eased fractions outside 0..1 extrapolate: 1.1 between 0 and 100 gives 110.
  return from + (to - from) * eased;
}
}  // namespace

Tween::Tween(TweenId id, Kind kind, GameObject* target, Log& log) : id_(id), kind_(kind), target_(target), log_(log) {}

Tween& Tween::setEase(Ease ease) {
  ease_ = ease;
  return *this;
}

Tween& Tween::setEase(std::string_view name) {
  if (const auto ease = easeByName(name)) {
    ease_ = *ease;
  } else {
    log_.warning("Unknown easing curve " + std::string(name));
  }
  return *this;
}

Tween& Tween::setDelay(float seconds) {
  delay_ = std::max(0.0f, seconds);
  return *this;
}

Tween& Tween::setUnscaled(bool unscaled) {
  unscaled_ = unscaled;
  return *this;
}

Tween& Tween::onUpdate(std::function<void(float)> callback) {
  onUpdate_ = std::move(callback);
  return *this;
}

Tween& Tween::onComplete(std::function<void()> callback) {
  onComplete_ = std::move(callback);
  return *this;
}

Tween& Tween::setLoops(int count, bool pingPong) {
  // A count of 0 plays once; any negative count repeats until cancelled.
  loops_ = count == 0 ? 1 : count;
  pingPong_ = pingPong;
  return *this;
}

bool Tween::step(const Time& time) {
  if (cancelled_) return true;
  // Ends before the transform is touched, and without calling onComplete_.
  if (target_ && target_->isDestroying()) return true;
  float delta = unscaled_ ? time.unscaledDeltaTime() : time.deltaTime();
  if (delay_ > 0.0f) {
    delay_ -= delta;
    if (delay_ > 0.0f) return false;
    // Time beyond the delay counts towards the motion: 0.05 s left and a 0.08 s frame start it
    // 0.03 s in.
    delta = -delay_;
    delay_ = 0.0f;
  }
  if (!started_) begin();
  elapsed_ += delta;
  const float t = duration_ > 0.0f ? std::min(elapsed_ / duration_, 1.0f) : 1.0f;
  const bool backwards = pingPong_ && loopsDone_ % 2 == 1;
  apply(evaluate(ease_, backwards ? 1.0f - t : t));
  // onUpdate_ may have cancelled this tween inside apply(), in which case it ends here without
  // onComplete_.
  if (t < 1.0f || cancelled_) return cancelled_;
  ++loopsDone_;
  if (loops_ < 0 || loopsDone_ < loops_) {
    // The surplus carries over to keep loops in rhythm: 0.53 s of a 0.5 s pass leaves 0.03 s. At
    // most one pass ends per step.
    elapsed_ = std::max(0.0f, elapsed_ - duration_);
    return false;
  }
  if (onComplete_) onComplete_();
  return true;
}

void Tween::begin() {
  started_ = true;
  // Read only now, so movement during the delay is taken into account.
  if (!fromGiven_) from_ = current();
}

void Tween::apply(float eased) {
  const Vec2 value{mix(from_.x, to_.x, eased), mix(from_.y, to_.y, eased)};
  if (kind_ != Kind::Value) write(value);
  if (onUpdate_) onUpdate_(kind_ == Kind::Value ? value.x : eased);
}

// Needs a target. Value tweens may have none; they avoid this call because their start is given
// and apply() skips write() for them.
Vec2 Tween::current() const {
  const Transform& transform = target_->transform();
  switch (kind_) {
    case Kind::MoveLocal: return transform.localPosition();
    case Kind::MoveWorld: return transform.position();
    case Kind::Scale: return transform.localScale();
    case Kind::Value: break;
  }
  return from_;
}

void Tween::write(Vec2 value) const {
  // The undriven axis is read afresh on each write, so an X tween and a Y tween can run on one
  // object together.
  const Vec2 now = current();
  const Vec2 next{axes_ == Axes::Y ? now.x : value.x, axes_ == Axes::X ? now.y : value.y};
  Transform& transform = target_->transform();
  switch (kind_) {
    case Kind::MoveLocal: transform.setLocalPosition(next); break;
    case Kind::MoveWorld: transform.setPosition(next); break;
    case Kind::Scale: transform.setLocalScale(next); break;
    case Kind::Value: break;
  }
}

}  // namespace petrun::engine
