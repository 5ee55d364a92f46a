/*
 * Keeps the object tree, the activation flags and the destroying marks consistent with each other,
 * and reports changes to the Lifecycle of the engine. Tree edits detach the object from its old
 * list, move it between scenes if needed, attach it, and only then recompute activation from the
 * new parent. Activation and destroying marks flow downwards from parent to child, while hooks and
 * the actual freeing are left to Lifecycle.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace petrun::engine {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

Engine& GameObject::engine() const { return scene_->engine(); }

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  refreshActivation();
}

void GameObject::refreshActivation() {
  const bool effective = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  // An unchanged result ends the walk here: a child whose own flag is off stays inactive when its
  // parent turns on, so its subtree needs no visit.
  if (effective == activeInHierarchy_) return;
  // Stored before the hooks run, because Lifecycle reads this flag and the children compute theirs
  // from it.
  activeInHierarchy_ = effective;
  engine().lifecycle().activationChanged(*this);
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActivation();
}

void GameObject::setParent(GameObject* parent, bool keepWorldPosition) {
  if (parent == parent_ || parent == this) return;
  // A cycle would make the recursive walks over children_ endless.
  if (parent && isAncestorOf(*parent)) {
    engine().log().warning("GameObject " + name_ + ": cannot become a child of its own descendant " + parent->name_);
    return;
  }
  // Read while the old parent is still linked; the new local position can only be worked out after
  // the new parent is set.
  const Vec2 worldPosition = transform_.position();
  detachFromParent();
  if (parent && &parent->scene() != scene_) moveToScene(parent->scene());
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(this);
  } else {
    scene_->addRoot(*this);
  }
  if (keepWorldPosition) transform_.setPosition(worldPosition);
  // The parent's destruction takes its whole subtree along, so a late arrival must be marked too.
  if (parent && parent->destroying_) markDestroying();
  refreshActivation();
}

GameObject* GameObject::findChild(std::string_view path) const {
  const std::size_t slash = path.find('/');
  const std::string_view childName = path.substr(0, slash);
  for (GameObject* child : children_) {
    if (child->name_ != childName) continue;
    if (slash == std::string_view::npos) return child;
    // Siblings may share a name: if "Body/Hat" fails under the first "Body", the search goes on
    // with the next one.
    if (GameObject* found = child->findChild(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

void GameObject::attachComponent(std::unique_ptr<Component> component) {
  component->gameObject_ = this;
  // A component added to a dying object inherits the mark, which keeps Lifecycle from ever waking
  // it.
  component->destroying_ = destroying_;
  Component& attached = *component;
  components_.push_back(std::move(component));
  engine().lifecycle().addPending(attached);
}

void GameObject::destroy() {
  if (destroying_) return;
  markDestroying();
  engine().lifecycle().queueDestroy(*this);
}

void GameObject::markDestroying() {
  destroying_ = true;
  for (auto& component : components_) component->destroying_ = true;
  for (GameObject* child : children_) child->markDestroying();
}

// Leaves the object in neither a child list nor the scene's roots, so the caller must add it to
// one.
void GameObject::detachFromParent() {
  transform_.touch();
  if (parent_) {
    std::erase(parent_->children_, this);
    parent_ = nullptr;
  } else {
    scene_->removeRoot(*this);
  }
}

void GameObject::moveToScene(Scene& target) {
  for (GameObject* child : children_) child->moveToScene(target);
  target.adopt(scene_->release(*this));
}

void GameObject::moveRootToScene(Scene& target) {
  if (&target == scene_) return;
  // Must precede the move, while scene_ still names the scene whose root list holds this object.
  detachFromParent();
  moveToScene(target);
  target.addRoot(*this);
  refreshActivation();
}

bool GameObject::isAncestorOf(const GameObject& other) const {
  for (const GameObject* object = other.parent_; object; object = object->parent_) {
    if (object == this) return true;
  }
  return false;
}

}  // namespace petrun::engine
