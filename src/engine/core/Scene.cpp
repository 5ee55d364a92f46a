/*
 * Keeps ownership apart from hierarchy: objects_ owns the scene's objects in no fixed order, while
 * roots_ points at the parentless ones. A new object is adopted before it is linked as a child or
 * root, and eraseTree detaches an object before freeing it.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace petrun::engine {

Scene::Scene(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

Scene::~Scene() = default;

PhysicsWorld& Scene::physics() const { return engine_.physics(); }

GameObject& Scene::createObject(std::string name, GameObject* parent) {
  if (parent && &parent->scene() != this) return parent->scene().createObject(std::move(name), parent);
  auto created = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& object = *created;
  adopt(std::move(created));
  if (parent) {
    object.setParent(parent);
  } else {
    addRoot(object);
  }
  return object;
}

GameObject* Scene::find(std::string_view path) const {
  const std::size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  for (GameObject* root : roots_) {
    if (root->name() != rootName) continue;
    if (slash == std::string_view::npos) return root;
    // A miss under this root moves on to the next one, since several roots may share a name.
    if (GameObject* found = root->findChild(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

void Scene::removeRoot(GameObject& object) {
  std::erase(roots_, &object);
}

void Scene::adopt(std::unique_ptr<GameObject> object) {
  object->scene_ = this;
  objects_.push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::release(GameObject& object) {
  auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& owned) { return owned.get() == &object; });
  if (it == objects_.end()) return nullptr;
  // The last pointer then fills the gap, so removal shifts nothing but changes the order of
  // objects_.
  std::unique_ptr<GameObject> released = std::move(*it);
  *it = std::move(objects_.back());
  objects_.pop_back();
  return released;
}

// Works from the leaves up, so children are freed before their parent; each must leave children_
// or the loop would not end.
void Scene::eraseTree(GameObject& object) {
  while (!object.children_.empty()) eraseTree(*object.children_.back());
  object.detachFromParent();
  // Dropping the returned pointer frees the object, so the caller's reference is dead afterwards.
  release(object);
}

}  // namespace petrun::engine
