#include "engine/core/Lifecycle.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace petrun::engine {

template <class Hook>
void Lifecycle::forEachRunnable(Hook&& hook) {
  // By index: a hook may add components, which only lands in pending_, never here.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component& component = *components_[i];
    if (component.runnable()) hook(component);
  }
}

void Lifecycle::awakePending() {
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    Component& component = *pending_[i];
    if (component.dead_) continue;
    component.registered_ = true;
    components_.push_back(&component);
    enable(component);
  }
  pending_.clear();
}

void Lifecycle::startNew() {
  for (std::size_t i = 0; i < startQueue_.size(); ++i) {
    Component& component = *startQueue_[i];
    if (component.started_ || !component.live_ || component.destroying_) continue;
    component.started_ = true;
    component.start();
  }
  startQueue_.clear();
}

void Lifecycle::fixedUpdate() {
  forEachRunnable([](Component& component) { component.fixedUpdate(); });
}

void Lifecycle::update() {
  forEachRunnable([](Component& component) { component.update(); });
}

void Lifecycle::lateUpdate() {
  forEachRunnable([](Component& component) { component.lateUpdate(); });
}

void Lifecycle::tickTimers() {
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component& component = *components_[i];
    if (!component.destroying_ && component.hasTimers()) component.tickTimers();
  }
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
  if (!component.awoken_) {
    component.awoken_ = true;
    component.awake();
  }
  if (component.live_ || !component.enabled_ || !canRun()) return;
  component.live_ = true;
  component.onEnable();
  if (!component.started_) startQueue_.push_back(&component);
}

void Lifecycle::disable(Component& component, bool objectDeactivated) {
  if (objectDeactivated) component.routines_.stopAll();
  if (!component.live_) return;
  component.live_ = false;
  component.onDisable();
}

void Lifecycle::destroyQueued() {
  if (destroyQueue_.empty()) return;
  // By index: onDestroy may destroy further objects, which are handled in the same pass.
  for (std::size_t i = 0; i < destroyQueue_.size(); ++i) runDestroyHooks(*destroyQueue_[i]);
  for (GameObject* object : destroyQueue_) markDead(*object);
  sweepDead();
  for (GameObject* object : destroyQueue_) object->scene().eraseTree(*object);
  destroyQueue_.clear();
}

void Lifecycle::destroyScene(Scene& scene) {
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
    if (component.dead_) continue;
    disable(component, true);
    component.invokes_.cancelAll();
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

void Lifecycle::sweepDead() {
  auto dead = [](const Component* component) { return component->dead_; };
  std::erase_if(components_, dead);
  std::erase_if(pending_, dead);
  std::erase_if(startQueue_, dead);
}

}  // namespace petrun::engine
