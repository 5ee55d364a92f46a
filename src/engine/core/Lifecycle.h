#pragma once

#include <functional>
#include <vector>

namespace petrun::engine {

class Component;
class GameObject;
class Scene;

/// The component registry of the Engine and the dispatcher of lifecycle hooks.
///
/// Responsible for: the components waiting for awake, the ones waiting for start, the live list
/// the per-frame hooks walk, activation and enabling (onEnable/onDisable), and the destruction of
/// objects at the end of a frame. The live list only changes in awakePending() and when
/// destroyed objects are swept, so hooks may create and destroy objects while it is walked; new
/// components join at the next awakePending(). Steady frames allocate nothing here.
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
  /// Queues an object (already marked destroying) for the end of the frame.
  void queueDestroy(GameObject& object) { destroyQueue_.push_back(&object); }
  /// Runs onDisable/onDestroy for the queued objects and frees them.
  void destroyQueued();
  /// Runs onDisable/onDestroy for every object of the scene; the caller then frees the scene.
  void destroyScene(Scene& scene);

  std::size_t liveComponentCount() const { return components_.size(); }

 private:
  void enable(Component& component);
  void disable(Component& component, bool objectDeactivated);
  void runDestroyHooks(GameObject& object);
  void markDead(GameObject& object);
  void sweepDead();
  template <class Hook>
  void forEachRunnable(Hook&& hook);

  std::vector<Component*> components_;
  std::vector<Component*> pending_;
  std::vector<Component*> startQueue_;
  std::vector<GameObject*> destroyQueue_;
  DestroyListener destroyListener_;
};

}  // namespace petrun::engine
