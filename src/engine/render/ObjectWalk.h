#pragma once

#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace petrun::engine {

namespace walk_detail {
template <class T>
GameObject& objectOf(T&& item) {
  if constexpr (std::is_convertible_v<T&&, GameObject&>) {
    return item;
  } else {
    return *item;
  }
}
}  // namespace walk_detail

/// Calls visit(GameObject&) for each direct child of `object`, in sibling order.
template <class F>
void forEachChild(GameObject& object, F&& visit) {
  for (auto&& child : object.children()) visit(walk_detail::objectOf(child));
}

/// Calls visit(GameObject&) for each root object of `scene`, in creation order.
template <class F>
void forEachRoot(Scene& scene, F&& visit) {
  for (auto&& root : scene.roots()) visit(walk_detail::objectOf(root));
}

/// Calls visit(GameObject&) for `object` and every active object below it, parents first,
/// skipping inactive objects and everything under them.
template <class F>
void forEachActiveInTree(GameObject& object, F& visit) {
  if (!object.activeSelf()) return;
  visit(object);
  forEachChild(object, [&](GameObject& child) { forEachActiveInTree(child, visit); });
}

/// The same over every root of a scene.
template <class F>
void forEachActiveInScene(Scene& scene, F& visit) {
  forEachRoot(scene, [&](GameObject& root) { forEachActiveInTree(root, visit); });
}

}  // namespace petrun::engine
