#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace petrun::engine {

class Component;
class GameObject;
class Scene;

/// The per-frame loops of the Lifecycle: each walks only the components on its list.
enum class FrameLoop : std::uint8_t { FixedUpdate, Update, LateUpdate, Timers };

/// The bit of a loop in a component's loop masks.
constexpr std::uint8_t loopBit(FrameLoop loop) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(loop)); }

/// The component registry of the Engine and the dispatcher of lifecycle hooks.
///
/// Responsible for: the components waiting for awake, the ones waiting for start, one list per
/// frame loop (fixedUpdate, update, lateUpdate: the started, live components whose class
/// overrides that hook; timers: the components with delayed calls or routines pending), kept in
/// registration order on enable, disable, activation and destruction, activation and enabling
/// (onEnable/onDisable), and the destruction of objects at the end of a frame. A frame's cost
/// follows the components that run, not the ones registered. Hooks may create, enable, disable and
/// destroy objects while a loop runs: a component that becomes runnable later in the order runs in
/// the same pass, one that stops is skipped; new components join at the next awakePending().
/// Steady frames allocate nothing here.
class Lifecycle {
 public:
  /// Called whenever an object is destroyed, before it is freed (tweens drop their targets).
  using DestroyListener = std::function<void(GameObject&)>;

  void setDestroyListener(DestroyListener listener) { destroyListener_ = std::move(listener); }

  void addPending(Component& component) { pending_.push_back(&component); }
  /// awake then onEnable for pending components on active objects, including ones created meanwhile.
  void awakePending();
  /// start for enabled components that never started.
  void startNew();
  void fixedUpdate();
  void update();
  /// Delayed calls and routines.
  void tickTimers();
  void lateUpdate();
  void applicationFocus(bool focused);
  void applicationQuit();

  /// The object's effective activation changed: enables or disables its components.
  void activationChanged(GameObject& object);
  /// The component's enabled flag changed.
  void enabledChanged(Component& component);
  /// The component scheduled a delayed call or started a routine.
  void timersPending(Component& component);
  /// Queues an object (already marked destroying) for the end of the frame.
  void queueDestroy(GameObject& object) { destroyQueue_.push_back(&object); }
  /// Runs onDisable/onDestroy for the queued objects and frees them.
  void destroyQueued();
  /// Runs onDisable/onDestroy for every object of the scene; the caller then frees the scene.
  void destroyScene(Scene& scene);

  std::size_t liveComponentCount() const { return components_.size(); }
  /// Components the loop will visit in its next pass (some may have stopped meanwhile).
  std::size_t loopSize(FrameLoop loop) const { return loops_[static_cast<std::size_t>(loop)].members.size(); }

 private:
  struct Loop {
    /// Sorted by registration order.
    std::vector<Component*> members;
    /// A member may have stopped qualifying: compact before the next pass.
    bool stale = false;
  };
  static constexpr std::size_t kLoopCount = 4;

  Loop& loop(FrameLoop which) { return loops_[static_cast<std::size_t>(which)]; }
  void enable(Component& component);
  void disable(Component& component, bool objectDeactivated);
  void becameRunnable(Component& component);
  void join(FrameLoop which, Component& component);
  void compact(FrameLoop which);
  bool qualifies(FrameLoop which, const Component& component) const;
  template <class Hook>
  void runLoop(FrameLoop which, Hook&& hook);
  void runDestroyHooks(GameObject& object);
  void markDead(GameObject& object);
  void sweepDead();

  std::vector<Component*> components_;
  std::vector<Component*> pending_;
  std::vector<Component*> startQueue_;
  std::vector<GameObject*> destroyQueue_;
  Loop loops_[kLoopCount];
  /// The loop being walked and its position, so a member joining before the position keeps it.
  Loop* walking_ = nullptr;
  std::size_t cursor_ = 0;
  std::uint64_t nextOrder_ = 0;
  DestroyListener destroyListener_;
};

}  // namespace petrun::engine
