#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace petrun::engine {

class Engine;
class Scene;

/// One object of a scene: a node of the object tree that owns its components.
///
/// Responsible for its name, tag, activation (its own flag and the effective one through its
/// parents), its place in the tree (parent, children, scene), its Transform and its components.
/// Created by Scene::createObject. destroy() takes effect at the end of the frame: until then the
/// object and its children stay in the tree, but their components get no more hooks except
/// onDisable and onDestroy.
class GameObject {
 public:
  GameObject(Scene& scene, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  /// "Untagged" unless set.
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Runs onEnable/onDisable at once on the components of this object and of every child whose
  /// effective activation changes (awake first for components that never had it).
  void setActive(bool active);

  GameObject* parent() const { return parent_; }
  /// Null makes it a root of its scene; a parent in another scene moves it (and its children)
  /// there. A parent inside its own subtree is refused. With keepWorldPosition the world position
  /// stays; otherwise the local position does.
  void setParent(GameObject* parent, bool keepWorldPosition = false);
  const std::vector<GameObject*>& children() const { return children_; }
  /// A child by name, or a path of names joined by '/'; null when there is none.
  GameObject* findChild(std::string_view pathWithSlashes) const;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }
  Engine& engine() const;

  /// Adds a component; its hooks start at the next frame (see Component).
  template <class T, class... A>
  T& addComponent(A&&... args);
  template <class T>
  T* getComponent() const;
  /// On this object or the nearest parent that has one.
  template <class T>
  T* getComponentInParent() const;
  /// On this object and all its descendants, depth first; inactive ones only when asked.
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// Destroys this object and its children at the end of the frame.
  void destroy();
  /// destroy() was called on it or on a parent.
  bool isDestroying() const { return destroying_; }

 private:
  friend class Lifecycle;
  friend class Scene;
  friend class SceneManager;

  void attachComponent(std::unique_ptr<Component> component);
  void refreshActivation();
  void markDestroying();
  void detachFromParent();
  void moveToScene(Scene& scene);
  /// Makes this object a root of another scene, with its subtree.
  void moveRootToScene(Scene& scene);
  bool isAncestorOf(const GameObject& other) const;
  template <class T>
  void collectComponents(std::vector<T*>& out, bool includeInactive) const;

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroying_ = false;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T, class... A>
T& GameObject::addComponent(A&&... args) {
  auto component = std::make_unique<T>(std::forward<A>(args)...);
  T& added = *component;
  attachComponent(std::move(component));
  return added;
}

template <class T>
T* GameObject::getComponent() const {
  for (const auto& component : components_) {
    if (auto* found = dynamic_cast<T*>(component.get())) return found;
  }
  return nullptr;
}

template <class T>
T* GameObject::getComponentInParent() const {
  for (const GameObject* object = this; object; object = object->parent_) {
    if (T* found = object->getComponent<T>()) return found;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> found;
  collectComponents(found, includeInactive);
  return found;
}

template <class T>
void GameObject::collectComponents(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (const auto& component : components_) {
    if (auto* match = dynamic_cast<T*>(component.get())) out.push_back(match);
  }
  for (const GameObject* child : children_) child->collectComponents(out, includeInactive);
}

template <class T>
T* Component::getComponent() const {
  return gameObject_->getComponent<T>();
}

}  // namespace petrun::engine
