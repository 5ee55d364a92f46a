/*
 * Creates, advances and removes tweens. The factory methods all go through add(), and tick() steps
 * each tween once per call. Cancelling only sets a flag; sweep() does the erasing, at once outside
 * a tick or at its end, because callbacks run inside tick() and may add or cancel tweens.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace petrun::engine {

Tweens::~Tweens() = default;

Tween& Tweens::add(Tween::Kind kind, GameObject* target, Vec2 to, float seconds, Tween::Axes axes) {
  // Each tween has its own allocation, so references to it survive growth of tweens_. Ids count
  // upwards, so the id of a finished tween does not match a later one.
  Tween& tween = *tweens_.emplace_back(std::make_unique<Tween>(nextId_++, kind, target, log_));
  tween.to_ = to;
  // A zero or negative duration reaches the end value on the first step after any delay.
  tween.duration_ = std::max(0.0f, seconds);
  tween.axes_ = axes;
  return tween;
}

Tween& Tweens::moveLocal(GameObject& object, Vec2 to, float seconds) {
  return add(Tween::Kind::MoveLocal, &object, to, seconds, Tween::Axes::Both);
}

Tween& Tweens::moveLocalX(GameObject& object, float to, float seconds) {
  // The 0 is a placeholder: with Axes::X, write() keeps the object's own y.
  return add(Tween::Kind::MoveLocal, &object, {to, 0.0f}, seconds, Tween::Axes::X);
}

Tween& Tweens::moveLocalY(GameObject& object, float to, float seconds) {
  return add(Tween::Kind::MoveLocal, &object, {0.0f, to}, seconds, Tween::Axes::Y);
}

Tween& Tweens::move(GameObject& object, Vec2 to, float seconds) {
  return add(Tween::Kind::MoveWorld, &object, to, seconds, Tween::Axes::Both);
}

Tween& Tweens::moveX(GameObject& object, float to, float seconds) {
  return add(Tween::Kind::MoveWorld, &object, {to, 0.0f}, seconds, Tween::Axes::X);
}

Tween& Tweens::moveY(GameObject& object, float to, float seconds) {
  return add(Tween::Kind::MoveWorld, &object, {0.0f, to}, seconds, Tween::Axes::Y);
}

Tween& Tweens::scale(GameObject& object, Vec2 to, float seconds) {
  return add(Tween::Kind::Scale, &object, to, seconds, Tween::Axes::Both);
}

Tween& Tweens::value(float from, float to, float seconds, std::function<void(float)> onUpdate) {
  Tween& tween = add(Tween::Kind::Value, nullptr, {to, 0.0f}, seconds, Tween::Axes::X);
  tween.from_ = {from, 0.0f};
  // Stops begin() from reading a start value through the null target.
  tween.fromGiven_ = true;
  return tween.onUpdate(std::move(onUpdate));
}

Tween& Tweens::value(GameObject& owner, float from, float to, float seconds, std::function<void(float)> onUpdate) {
  Tween& tween = value(from, to, seconds, std::move(onUpdate));
  // The owner ties the tween to cancel(object), isTweening() and the destruction check; the kind
  // stays Value, so the owner's transform is not written.
  tween.target_ = &owner;
  return tween;
}

void Tweens::cancel(GameObject& object) {
  for (auto& tween : tweens_) {
    if (tween->target_ == &object) tween->cancelled_ = true;
  }
  // Erasing during a tick would shift the indices in its loop and could destroy the tween whose
  // callback is running.
  if (!ticking_) sweep();
}

void Tweens::cancel(TweenId id) {
  for (auto& tween : tweens_) {
    if (tween->id_ == id) tween->cancelled_ = true;
  }
  if (!ticking_) sweep();
}

bool Tweens::isTweening(GameObject& object) const {
  // Cancelled tweens can still be in the list during a tick, so they are filtered out.
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [&](const auto& tween) { return tween->target_ == &object && !tween->cancelled_; });
}

bool Tweens::isRunning(TweenId id) const {
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [&](const auto& tween) { return tween->id_ == id && !tween->cancelled_; });
}

void Tweens::tick(const Time& time) {
  ticking_ = true;
  // The count is fixed up front: tweens added by callbacks take their first step in the next tick.
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Tween& tween = *tweens_[i];
    // Finished tweens reuse the cancelled flag, so one sweep removes both sorts.
    if (tween.step(time)) tween.cancelled_ = true;
  }
  ticking_ = false;
  sweep();
}

void Tweens::sweep() {
  std::erase_if(tweens_, [](const auto& tween) { return tween->cancelled_; });
}

}  // namespace petrun::engine
