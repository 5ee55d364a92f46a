#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace petrun::engine {

class Time;

/// What a suspended routine waits for before its next part runs.
struct RoutineWait {
  enum class Kind { NextFrame, ScaledUntil, RealtimeUntil, Condition };
  Kind kind = Kind::NextFrame;
  /// Due time on the scaled or real clock (seconds since start).
  double until = 0.0;
  std::function<bool()> condition;
};

/// A per-frame routine written as a C++20 coroutine; started with Component::startRoutine.
///
/// Responsible for owning the coroutine frame until a component takes it over. Every co_await
/// suspends until at least the next frame's routine step: nextFrame() resumes then, waitSeconds()
/// once that much scaled time has passed (frozen at time scale 0), waitSecondsRealtime() on
/// unscaled time, waitUntil() once the condition is true (checked once per frame).
class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    /// The clock the awaiters read; set by the component before each resume.
    const Time* clock = nullptr;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { throw; }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  /// Hands the coroutine frame to its new owner.
  Handle release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle handle_;
};

/// Identifies a started routine for Component::stopRoutine; a default one names none.
struct RoutineHandle {
  std::uint64_t id = 0;
  bool valid() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

namespace routine_detail {
/// Sets the promise's wait from the clock at the moment of suspension.
struct WaitAwaiter {
  RoutineWait::Kind kind;
  double seconds = 0.0;
  std::function<bool()> condition;

  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle);
  void await_resume() const noexcept {}
};
}  // namespace routine_detail

inline routine_detail::WaitAwaiter nextFrame() { return {RoutineWait::Kind::NextFrame, 0.0, {}}; }
inline routine_detail::WaitAwaiter waitSeconds(float seconds) { return {RoutineWait::Kind::ScaledUntil, seconds, {}}; }
inline routine_detail::WaitAwaiter waitSecondsRealtime(float seconds) {
  return {RoutineWait::Kind::RealtimeUntil, seconds, {}};
}
inline routine_detail::WaitAwaiter waitUntil(std::function<bool()> condition) {
  return {RoutineWait::Kind::Condition, 0.0, std::move(condition)};
}

}  // namespace petrun::engine
