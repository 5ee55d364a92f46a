/*
 * Connects a component to the engine through its game object, and feeds its delayed calls and
 * routines. Both kinds of timer are kept in the component itself; once one is added, the Lifecycle
 * is told through timersPending. tickTimers then moves them on.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"

namespace petrun::engine {

// gameObject_ starts as null, so this and the accessors below cannot be used in a subclass's
// constructor.
Transform& Component::transform() const { return gameObject_->transform(); }

Engine& Component::engine() const { return gameObject_->engine(); }

Time& Component::time() const { return engine().time(); }

void Component::setEnabled(bool enabled) {
  // The Lifecycle hears only of real changes, not of repeated calls with the same value.
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  engine().lifecycle().enabledChanged(*this);
}

void Component::registerInvokable(std::string name, std::function<void()> callback) {
  invokes_.registerInvokable(std::move(name), std::move(callback));
}

// The interval -1 stands for a single call; invokeRepeating refuses zero and negative intervals,
// so the two cannot be confused.
void Component::invoke(std::string_view name, float delay) { scheduleInvoke(name, delay, -1.0); }

void Component::invokeRepeating(std::string_view name, float first, float every) {
  if (every <= 0.0f) {
    engine().log().warning(std::string(typeName()) + " on " + gameObject_->name() + ": invokeRepeating of " +
                           std::string(name) + " needs a positive interval");
    return;
  }
  scheduleInvoke(name, first, every);
}

void Component::scheduleInvoke(std::string_view name, float first, double every) {
  // The due time is absolute on the scaled clock: at clock 12 a delay of 3 is due at 15.
  if (!invokes_.schedule(name, time().scaledClock() + first, every)) {
    engine().log().warning(std::string(typeName()) + " on " + gameObject_->name() + ": no invokable named " +
                           std::string(name));
    return;
  }
  engine().lifecycle().timersPending(*this);
}

RoutineHandle Component::startRoutine(Routine routine) {
  if (!gameObject_->activeInHierarchy()) {
    engine().log().warning(std::string(typeName()) + " on " + gameObject_->name() +
                           ": a routine cannot start while the object is inactive");
    return {};
  }
  const RoutineHandle handle = routines_.start(std::move(routine), time());
  engine().lifecycle().timersPending(*this);
  return handle;
}

void Component::tickTimers() {
  // Named calls run before routines, so a routine resumed in the same tick sees their effects.
  invokes_.tick(time().scaledClock());
  routines_.tick(time());
}

}  // namespace petrun::engine
