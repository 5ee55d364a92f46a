/*
 * Creates UI objects from `RectDef` placements. `at` and `stretched` work out the numbers,
 * `element` applies them to a new child, and `image` and `label` add their component to such a
 * child. A tree starts with `canvas`, whose root then serves as the parent.
 */
#include "game/scenes/UiBuild.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace petrun::game::ui_build {

RectDef at(engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size, engine::Vec2 pivot) {
  return {anchor, anchor, pivot, position, size};
}

// The anchors span the whole parent, so the size is an amount added to the parent's: an inset of
// 10 gives -20, and a parent 300 wide yields 280. The centred pivot splits the loss evenly.
RectDef stretched(engine::Vec2 inset) {
  return {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {-2.0f * inset.x, -2.0f * inset.y}};
}

engine::GameObject& canvas(engine::Scene& scene, std::string name, int sortingOrder) {
  engine::GameObject& root = scene.createObject(std::move(name));
  root.addComponent<engine::Canvas>().setSortingOrder(sortingOrder);
  return root;
}

// The child is created in its parent's scene, so callers pass no scene.
engine::GameObject& element(engine::GameObject& parent, std::string name, const RectDef& rect) {
  engine::GameObject& object = parent.scene().createObject(std::move(name), &parent);
  auto& transform = object.addComponent<engine::RectTransform>();
  transform.setAnchors(rect.anchorMin, rect.anchorMax);
  transform.setPivot(rect.pivot);
  transform.setSizeDelta(rect.size);
  transform.setAnchoredPosition(rect.position);
  return object;
}

engine::Image& image(engine::GameObject& parent, std::string name, const RectDef& rect, std::string sprite,
                     engine::Color color) {
  return element(parent, std::move(name), rect).addComponent<engine::Image>(std::move(sprite), color);
}

engine::Text& label(engine::GameObject& parent, std::string name, const RectDef& rect, std::string text,
                    float fontSize, engine::Color color) {
  auto& label = element(parent, std::move(name), rect).addComponent<engine::Text>(std::move(text), fontSize);
  label.setBold(true);
  label.setColor(color);
  return label;
}

}  // namespace petrun::game::ui_build
