#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Routine.h"

namespace petrun::engine {

class Time;

/// The routines one component has started.
///
/// Responsible for owning their coroutine frames, running each one's first part at once, resuming
/// each once per tick when its wait is over, and destroying frames that finished or were stopped.
/// A routine may start or stop routines (itself included) while it runs: a running routine that is
/// stopped is destroyed as soon as it suspends. Routines started during a tick first resume on the
/// next one.
class RoutineRunner {
 public:
  RoutineRunner() = default;
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;
  ~RoutineRunner();

  RoutineHandle start(Routine routine, const Time& clock);
  void stop(RoutineHandle handle);
  void stopAll();
  bool isRunning(RoutineHandle handle) const;
  bool hasRoutines() const { return !slots_.empty(); }
  /// Resumes the routines whose wait is over.
  void tick(const Time& clock);

 private:
  struct Slot {
    std::uint64_t id;
    Routine::Handle handle;
    std::int64_t lastResumedFrame;
    bool stopRequested;
  };
  void resume(std::size_t index, const Time& clock);
  bool waitIsOver(const Slot& slot, const Time& clock) const;
  void destroySlot(Slot& slot);
  bool isExecuting(std::uint64_t id) const;

  std::vector<Slot> slots_;
  std::uint64_t nextId_ = 1;
  // Routines currently inside resume(): more than one when a routine starts another.
  std::vector<std::uint64_t> executing_;
};

}  // namespace petrun::engine
