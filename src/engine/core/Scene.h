#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace petrun::engine {

class Engine;
class GameObject;
class PhysicsWorld;

/// One loaded scene: the owner of its objects.
///
/// Responsible for creating objects, keeping them (all of them, and the roots in creation order)
/// and finding them by path. Objects leave a scene only through the Lifecycle (destroyed at the end
/// of a frame) or by moving to another scene (re-parenting, dontDestroyOnLoad).
class Scene {
 public:
  Scene(Engine& engine, std::string name);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  const std::string& name() const { return name_; }
  Engine& engine() const { return engine_; }

  /// A new active object, a root or a child of `parent` (then created in the parent's scene).
  /// Its components' hooks start with the next frame.
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  /// "Root/Child/Grandchild"; inactive objects are found too; null when there is none.
  GameObject* find(std::string_view path) const;
  const std::vector<GameObject*>& roots() const { return roots_; }
  std::size_t objectCount() const { return objects_.size(); }
  /// The physics world its bodies live in (shared by the loaded scenes).
  PhysicsWorld& physics() const;

 private:
  friend class GameObject;
  friend class Lifecycle;

  void addRoot(GameObject& object) { roots_.push_back(&object); }
  void removeRoot(GameObject& object);
  void adopt(std::unique_ptr<GameObject> object);
  std::unique_ptr<GameObject> release(GameObject& object);
  /// Frees the object and its subtree (hooks have run; removes it from its parent first).
  void eraseTree(GameObject& object);

  Engine& engine_;
  std::string name_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
};

}  // namespace petrun::engine
