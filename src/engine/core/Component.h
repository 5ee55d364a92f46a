#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/InvokeScheduler.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineRunner.h"

namespace petrun::engine {

class Collider2D;
class Engine;
class GameObject;
class Time;
class Transform;
struct Collision2D;

/// Gives a component class its name in scene dumps: put PETRUN_COMPONENT(ClassName) in its body.
#define PETRUN_COMPONENT(ClassName) \
 public:                            \
  std::string_view typeName() const override { return #ClassName; }

/// A behaviour attached to a GameObject; the game's logic lives in subclasses.
///
/// Responsible for the lifecycle hooks the Engine calls (all no-ops by default), the enabled flag,
/// and the component's own delayed calls by name and routines. Hooks run in the Engine's frame
/// order: awake once, at the start of the first frame after the component was added while its
/// object is active (or when the object is first activated); onEnable after awake and whenever it
/// becomes active and enabled again; start once, before its first update; then fixedUpdate,
/// update and lateUpdate while active and enabled; onDisable and onDestroy when it goes. Delayed
/// calls run on scaled time even while the component is disabled or its object inactive, and are
/// gone with the component. Routines keep running while the component is disabled, stop when its
/// object is deactivated, and are gone with the component.
///
/// The default fixedUpdate, update and lateUpdate tell the Lifecycle that the class does not use
/// them, so it stops calling them; an override never calls the default.
class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  Engine& engine() const;
  Time& time() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  /// Enabled, on an object active in the hierarchy, and awake.
  bool isActiveAndEnabled() const { return live_; }
  template <class T>
  T* getComponent() const;

  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() { unusedHooks_ |= loopBit(FrameLoop::Update); }
  virtual void lateUpdate() { unusedHooks_ |= loopBit(FrameLoop::LateUpdate); }
  /// Once per physics step, before the step.
  virtual void fixedUpdate() { unusedHooks_ |= loopBit(FrameLoop::FixedUpdate); }
  /// A solid contact began; called on the components of both objects after the physics step.
  virtual void onCollisionEnter(const Collision2D& /*collision*/) {}
  /// A trigger contact began (either collider a trigger); `other` is the other object's collider.
  virtual void onTriggerEnter(Collider2D& /*other*/) {}
  virtual void onApplicationFocus(bool /*focused*/) {}
  virtual void onApplicationQuit() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual std::string_view typeName() const { return "Component"; }

  /// Registers (or replaces) the callable behind a name used by invoke.
  void registerInvokable(std::string name, std::function<void()> callback);
  /// Calls the named callable once after `delay` scaled seconds (on a later frame's timer step).
  void invoke(std::string_view name, float delay);
  /// Calls it after `first` scaled seconds, then every `every` seconds (at most once a frame);
  /// `every` must be positive.
  void invokeRepeating(std::string_view name, float first, float every);
  void cancelInvoke(std::string_view name) { invokes_.cancel(name); }
  void cancelInvoke() { invokes_.cancelAll(); }
  bool isInvoking(std::string_view name) const { return invokes_.isScheduled(name); }

  /// Runs the routine's first part at once; later parts in the frames' routine step. Refused
  /// (invalid handle, warning logged) while the object is inactive.
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(RoutineHandle handle) { routines_.stop(handle); }
  void stopAllRoutines() { routines_.stopAll(); }
  bool isRoutineRunning(RoutineHandle handle) const { return routines_.isRunning(handle); }

 private:
  friend class GameObject;
  friend class Lifecycle;

  bool runnable() const { return live_ && started_ && !destroying_; }
  bool hasTimers() const { return invokes_.hasScheduled() || routines_.hasRoutines(); }
  void tickTimers();
  void scheduleInvoke(std::string_view name, float first, double every);

  GameObject* gameObject_ = nullptr;
  /// Registration order: the order every loop visits components in.
  std::uint64_t order_ = 0;
  /// The Lifecycle loops it is on, and the hooks its class leaves to the default (loopBit masks).
  std::uint8_t loops_ = 0;
  std::uint8_t unusedHooks_ = 0;
  InvokeScheduler invokes_;
  RoutineRunner routines_;
  bool enabled_ = true;
  /// Taken over by the Lifecycle from its pending list (hooks may run from now on).
  bool registered_ = false;
  bool awoken_ = false;
  /// onEnable has run and onDisable has not since.
  bool live_ = false;
  bool started_ = false;
  /// Its object will be destroyed at the end of the frame: no more hooks except onDisable/onDestroy.
  bool destroying_ = false;
  /// onDestroy has run; the Lifecycle drops it from its lists.
  bool dead_ = false;
};

}  // namespace petrun::engine

// GameObject.h defines Component::getComponent; it needs both classes complete.
#include "engine/core/GameObject.h"
