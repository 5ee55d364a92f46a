#pragma once

#include <string>

#include "engine/core/Vec2.h"
#include "engine/render/Color.h"

namespace petrun::engine {
class GameObject;
class Image;
class Scene;
class Text;
}  // namespace petrun::engine

/// Small helpers the scene builders use to lay out UI objects (reference units, y up).
namespace petrun::game::ui_build {

/// Where an element sits in its parent: anchors, pivot, anchored position and size.
struct RectDef {
  engine::Vec2 anchorMin{0.5f, 0.5f};
  engine::Vec2 anchorMax{0.5f, 0.5f};
  engine::Vec2 pivot{0.5f, 0.5f};
  engine::Vec2 position{0.0f, 0.0f};
  engine::Vec2 size{100.0f, 100.0f};  ///< the size, or what is added to the anchored area when stretched
};

/// Centred on an anchor point of the parent (0,0 bottom left .. 1,1 top right).
RectDef at(engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size, engine::Vec2 pivot = {0.5f, 0.5f});
/// Covering the parent, shrunk by `inset` on each side.
RectDef stretched(engine::Vec2 inset = {0.0f, 0.0f});

/// A root object with a screen-space canvas; higher sorting orders are drawn on top.
engine::GameObject& canvas(engine::Scene& scene, std::string name, int sortingOrder = 0);
/// A child with a RectTransform placed by `rect`.
engine::GameObject& element(engine::GameObject& parent, std::string name, const RectDef& rect);
/// A child showing a sprite (empty: a plain rectangle) tinted by `color`.
engine::Image& image(engine::GameObject& parent, std::string name, const RectDef& rect, std::string sprite,
                     engine::Color color = engine::Color::white());
/// A child label in the UI font, bold, centred in its rectangle.
engine::Text& label(engine::GameObject& parent, std::string name, const RectDef& rect, std::string text,
                    float fontSize, engine::Color color = engine::Color::white());

}  // namespace petrun::game::ui_build
