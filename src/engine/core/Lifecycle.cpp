/*
 * Drives components from registration to destruction and calls their hooks in registration order.
 * awakePending numbers new components and enables them, enable queues those that never started,
 * and startNew starts them and puts them on the loop lists. Components that stop stay listed until
 * a compaction between passes, because the lists are walked by index while hooks may change them.
 * Destruction runs the hooks first, then drops the raw pointers held here, and only then are the
 * objects freed.
 */
#include "engine/core/Lifecycle.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace petrun::engine {

namespace {
// Timers is left out: that list is joined through timersPending and does not depend on the
// component being live.
constexpr FrameLoop kHookLoops[] = {FrameLoop::FixedUpdate, FrameLoop::Update, FrameLoop::LateUpdate};
}  // namespace

bool Lifecycle::qualifies(FrameLoop which, const Component& component) const {
  if (which == FrameLoop::Timers) return !component.destroying_ && component.hasTimers();
  return component.runnable() && (component.unusedHooks_ & loopBit(which)) == 0;
}

void Lifecycle::join(FrameLoop which, Component& component) {
  const std::uint8_t bit = loopBit(which);
  // The loops_ bit mirrors membership, so a component is never listed twice.
  if ((component.loops_ & bit) != 0 || (component.unusedHooks_ & bit) != 0) return;
  component.loops_ |= bit;
  Loop& target = loop(which);
  // With orders 2, 5, 9 listed, 7 goes in at index 2. If 5 is running (cursor 1), 7 still gets its
  // turn in this pass; if 9 is running (cursor 2), the cursor moves to 3 and 7 waits for the next
  // pass.
  const auto at = std::upper_bound(target.members.begin(), target.members.end(), component.order_,
                                   [](std::uint64_t order, const Component* member) { return order < member->order_; });
  const auto index = static_cast<std::size_t>(at - target.members.begin());
  target.members.insert(at, &component);
  // Joining before the walk's position: the member now there was already visited.
  if (walking_ == &target && index <= cursor_) ++cursor_;
}

void Lifecycle::compact(FrameLoop which) {
  Loop& target = loop(which);
  const std::uint8_t bit = loopBit(which);
  std::erase_if(target.members, [&](Component* member) {
    if (qualifies(which, *member)) return false;
    // Cleared together with the removal, otherwise join would take the component for a member and
    // refuse it later.
    member->loops_ &= static_cast<std::uint8_t>(~bit);
    return true;
  });
  target.stale = false;
}

template <class Hook>
void Lifecycle::runLoop(FrameLoop which, Hook&& hook) {
  Loop& target = loop(which);
  // Done before the walk starts, since removing members during it would shift them under cursor_.
  if (target.stale) compact(which);
  const std::uint8_t bit = loopBit(which);
  walking_ = &target;
  // By index: members may join while hooks run (components enabled meanwhile).
  for (cursor_ = 0; cursor_ < target.members.size(); ++cursor_) {
    Component& component = *target.members[cursor_];
    // A hook earlier in this pass may have stopped this member, which stays listed until the next
    // compaction.
    if (!component.runnable()) continue;
    hook(component);
    // The class left the hook to the default, which marked it unused.
    if ((component.unusedHooks_ & bit) != 0) target.stale = true;
  }
  walking_ = nullptr;
}

void Lifecycle::becameRunnable(Component& component) {
  for (FrameLoop which : kHookLoops) join(which, component);
}

void Lifecycle::timersPending(Component& component) {
  // An unregistered component has no order number to sort by yet; awakePending calls this again
  // once it has one.
  if (component.registered_ && !component.destroying_) join(FrameLoop::Timers, component);
}

void Lifecycle::awakePending() {
  // By index and with the size read anew, because awake may create components that are appended
  // and handled in this same pass.
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    Component& component = *pending_[i];
    if (component.dead_) continue;
    // Registration and order come before enable, which refuses unregistered components. On an
    // inactive object only these steps take effect, and awake waits for activationChanged.
    component.registered_ = true;
    component.order_ = nextOrder_++;
    components_.push_back(&component);
    if (component.hasTimers()) timersPending(component);
    enable(component);
  }
  pending_.clear();
}

void Lifecycle::startNew() {
  for (std::size_t i = 0; i < startQueue_.size(); ++i) {
    Component& component = *startQueue_[i];
    // A component disabled before its start is dropped here and queued again by its next enable.
    // One queued twice through off and on again is caught by started_.
    if (component.started_ || !component.live_ || component.destroying_) continue;
    // Set before the hook, so being disabled and enabled inside start does not queue it a second
    // time.
    component.started_ = true;
    component.start();
    if (component.runnable()) becameRunnable(component);
  }
  startQueue_.clear();
}

void Lifecycle::fixedUpdate() {
  runLoop(FrameLoop::FixedUpdate, [](Component& component) { component.fixedUpdate(); });
}

void Lifecycle::update() {
  runLoop(FrameLoop::Update, [](Component& component) { component.update(); });
}

void Lifecycle::lateUpdate() {
  runLoop(FrameLoop::LateUpdate, [](Component& component) { component.lateUpdate(); });
}

void Lifecycle::tickTimers() {
  Loop& timers = loop(FrameLoop::Timers);
  walking_ = &timers;
  for (cursor_ = 0; cursor_ < timers.members.size(); ++cursor_) {
    Component& component = *timers.members[cursor_];
    // Only destruction is checked, so a component switched off by its own flag keeps its timers
    // running.
    if (!component.destroying_ && component.hasTimers()) component.tickTimers();
  }
  walking_ = nullptr;
  // Calls and routines that ended leave the list until the component schedules again.
  compact(FrameLoop::Timers);
}

void Lifecycle::applicationFocus(bool focused) {
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component& component = *components_[i];
    if (component.live_ && !component.destroying_) component.onApplicationFocus(focused);
  }
}

void Lifecycle::applicationQuit() {
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component& component = *components_[i];
    if (component.live_ && !component.destroying_) component.onApplicationQuit();
  }
}

void Lifecycle::activationChanged(GameObject& object) {
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& component = *object.components_[i];
    // Read for each component, as a hook of an earlier one may have changed the object's
    // activation again.
    if (object.activeInHierarchy_) {
      enable(component);
    } else {
      disable(component, true);
    }
  }
}

void Lifecycle::enabledChanged(Component& component) {
  if (component.enabled_) {
    enable(component);
  } else {
    disable(component, false);
  }
}

void Lifecycle::enable(Component& component) {
  auto canRun = [&] {
    return component.registered_ && !component.destroying_ && component.gameObject_->activeInHierarchy_;
  };
  if (!canRun()) return;
  // awake comes before the enabled_ check, so a disabled component on an active object still gets
  // it, once.
  if (!component.awoken_) {
    component.awoken_ = true;
    component.awake();
  }
  // Checked again because awake may have deactivated or destroyed the object.
  if (component.live_ || !component.enabled_ || !canRun()) return;
  // Set before the hook, so that disabling from inside onEnable finds the component live and runs
  // the matching onDisable.
  component.live_ = true;
  component.onEnable();
  if (!component.started_) {
    startQueue_.push_back(&component);
  } else if (component.runnable()) {
    becameRunnable(component);
  }
}

void Lifecycle::disable(Component& component, bool objectDeactivated) {
  // Comes before the live_ check, since a component that is already disabled can still have
  // routines running.
  if (objectDeactivated) component.routines_.stopAll();
  if (!component.live_) return;
  // Cleared before the hook, so a nested disable returns early and onDisable runs once.
  component.live_ = false;
  for (FrameLoop which : kHookLoops) {
    if ((component.loops_ & loopBit(which)) != 0) loop(which).stale = true;
  }
  component.onDisable();
}

void Lifecycle::destroyQueued() {
  if (destroyQueue_.empty()) return;
  // By index: onDestroy may destroy further objects, which are handled in the same pass.
  for (std::size_t i = 0; i < destroyQueue_.size(); ++i) runDestroyHooks(*destroyQueue_[i]);
  // Catches components that a later hook added to an object already passed; they are still pending
  // and would be left as dangling pointers.
  for (GameObject* object : destroyQueue_) markDead(*object);
  sweepDead();
  for (GameObject* object : destroyQueue_) object->scene().eraseTree(*object);
  destroyQueue_.clear();
}

void Lifecycle::destroyScene(Scene& scene) {
  // All roots are marked before any hook runs, so destroy() called from a hook on an object of
  // this scene returns without queueing it.
  for (std::size_t i = 0; i < scene.roots_.size(); ++i) scene.roots_[i]->markDestroying();
  for (std::size_t i = 0; i < scene.roots_.size(); ++i) runDestroyHooks(*scene.roots_[i]);
  // Objects of this scene queued meanwhile go with the scene.
  std::erase_if(destroyQueue_, [&](GameObject* object) { return &object->scene() == &scene; });
  for (auto& object : scene.objects_) {
    for (auto& component : object->components_) component->dead_ = true;
  }
  sweepDead();
}

void Lifecycle::runDestroyHooks(GameObject& object) {
  object.markDestroying();
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& component = *object.components_[i];
    // An object queued itself and reached again through its queued parent does not get its hooks
    // twice.
    if (component.dead_) continue;
    disable(component, true);
    component.invokes_.cancelAll();
    // A component that never had awake gets no onDestroy either.
    if (component.awoken_) component.onDestroy();
    component.dead_ = true;
  }
  for (std::size_t i = 0; i < object.children_.size(); ++i) runDestroyHooks(*object.children_[i]);
  if (destroyListener_) destroyListener_(object);
}

void Lifecycle::markDead(GameObject& object) {
  for (auto& component : object.components_) component->dead_ = true;
  for (GameObject* child : object.children_) markDead(*child);
}

// Must run before the objects are freed and outside a loop pass, because cursor_ is not adjusted
// for the removed members.
void Lifecycle::sweepDead() {
  auto dead = [](const Component* component) { return component->dead_; };
  std::erase_if(components_, dead);
  std::erase_if(pending_, dead);
  std::erase_if(startQueue_, dead);
  for (Loop& each : loops_) std::erase_if(each.members, dead);
}

}  // namespace petrun::engine
