/*
 * Drives coroutines through a list of slots: start runs the first part at once, and tick later
 * resumes those whose wait is over. Both go through resume, which marks the routine as executing
 * so that a stop from inside it only sets a flag. Slots whose frame is destroyed stay in the list
 * until the end of tick, which keeps indices valid while routines start and stop others.
 */
#include "engine/core/RoutineRunner.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace petrun::engine {

namespace {
// Seconds by which the clock may fall short of a due time, so summed frame times that round just
// below it do not cost an extra frame.
constexpr double dueTolerance = 1e-6;
}  // namespace

RoutineRunner::~RoutineRunner() {
  for (Slot& slot : slots_) destroySlot(slot);
}

RoutineHandle RoutineRunner::start(Routine routine, const Time& clock) {
  Routine::Handle handle = routine.release();
  if (!handle) return {};
  const std::uint64_t id = nextId_++;
  slots_.push_back({id, handle, clock.frameCount(), false});
  resume(slots_.size() - 1, clock);
  return {id};
}

void RoutineRunner::stop(RoutineHandle handle) {
  for (Slot& slot : slots_) {
    if (slot.id != handle.id) continue;
    slot.stopRequested = true;
    // A coroutine may only be destroyed while suspended, so a running one is left to resume(),
    // which checks the flag afterwards.
    if (!isExecuting(slot.id)) destroySlot(slot);
  }
}

void RoutineRunner::stopAll() {
  for (Slot& slot : slots_) {
    slot.stopRequested = true;
    if (!isExecuting(slot.id)) destroySlot(slot);
  }
}

bool RoutineRunner::isRunning(RoutineHandle handle) const {
  return std::any_of(slots_.begin(), slots_.end(), [&](const Slot& slot) {
    return slot.id == handle.id && slot.handle && !slot.stopRequested;
  });
}

void RoutineRunner::tick(const Time& clock) {
  // Taken before the loop, so routines appended by a resumed one are not visited in this tick.
  const std::size_t count = slots_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (slots_[i].handle && !slots_[i].stopRequested && waitIsOver(slots_[i], clock)) resume(i, clock);
  }
  std::erase_if(slots_, [](const Slot& slot) { return !slot.handle; });
}

bool RoutineRunner::waitIsOver(const Slot& slot, const Time& clock) const {
  // A routine started in frame 5 before the tick resumes in frame 6 at the earliest.
  if (slot.lastResumedFrame >= clock.frameCount()) return false;
  const RoutineWait& wait = slot.handle.promise().wait;
  switch (wait.kind) {
    case RoutineWait::Kind::NextFrame: return true;
    case RoutineWait::Kind::ScaledUntil: return clock.scaledClock() + dueTolerance >= wait.until;
    case RoutineWait::Kind::RealtimeUntil: return clock.realClock() + dueTolerance >= wait.until;
    case RoutineWait::Kind::Condition: return !wait.condition || wait.condition();
  }
  return true;
}

void RoutineRunner::resume(std::size_t index, const Time& clock) {
  Routine::Handle handle = slots_[index].handle;
  slots_[index].lastResumedFrame = clock.frameCount();
  handle.promise().clock = &clock;
  executing_.push_back(slots_[index].id);
  handle.resume();
  executing_.pop_back();
  // The routine may have started others, so the slot is found again by index after the resume.
  Slot& slot = slots_[index];
  if (slot.stopRequested || handle.done()) destroySlot(slot);
}

bool RoutineRunner::isExecuting(std::uint64_t id) const {
  return std::find(executing_.begin(), executing_.end(), id) != executing_.end();
}

void RoutineRunner::destroySlot(Slot& slot) {
  if (!slot.handle) return;
  slot.handle.destroy();
  slot.handle = {};
}

}  // namespace petrun::engine
