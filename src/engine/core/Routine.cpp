/*
 * Frees the coroutine frame a Routine still owns and records, at each co_await, what the routine
 * waits for.
 */
#include "engine/core/Routine.h"

#include "engine/core/Time.h"

namespace petrun::engine {

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    // The frame held so far has no other owner, so it is destroyed before the handle is
    // overwritten.
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

namespace routine_detail {

void WaitAwaiter::await_suspend(Routine::Handle handle) {
  Routine::promise_type& promise = handle.promise();
  const Time* clock = promise.clock;
  promise.wait.kind = kind;
  promise.wait.condition = std::move(condition);
  switch (kind) {
    // Due times are absolute: waitSeconds(2) at scaled clock 5.0 stores 7.0, and a missing clock
    // counts as 0.
    case RoutineWait::Kind::ScaledUntil: promise.wait.until = (clock ? clock->scaledClock() : 0.0) + seconds; break;
    case RoutineWait::Kind::RealtimeUntil: promise.wait.until = (clock ? clock->realClock() : 0.0) + seconds; break;
    case RoutineWait::Kind::NextFrame:
    case RoutineWait::Kind::Condition: promise.wait.until = 0.0; break;
  }
}

}  // namespace routine_detail
}  // namespace petrun::engine
