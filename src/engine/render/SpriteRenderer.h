#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Vec2.h"
#include "engine/render/Color.h"

namespace petrun::engine {

/// Draws one sprite in the world, centred on its object's position.
///
/// Responsible for what a world sprite looks like: which sprite (a file stem in the sprite
/// folder), its size in world units before the object's scale, tint, flips and its place in
/// the drawing order (higher sorting orders are drawn later, on top). The object's rotation
/// turns it; a negative scale flips it.
class SpriteRenderer : public Component {
  PETRUN_COMPONENT(SpriteRenderer)

 public:
  SpriteRenderer() = default;
  explicit SpriteRenderer(std::string sprite, Vec2 size = {1.0f, 1.0f}) : sprite_(std::move(sprite)), size_(size) {}

  const std::string& sprite() const { return sprite_; }
  /// Copies into the name already held, so a name that fits its capacity costs no allocation.
  void setSprite(std::string_view sprite) { sprite_.assign(sprite); }
  /// World units, before the object's scale.
  Vec2 size() const { return size_; }
  void setSize(Vec2 worldUnits) { size_ = worldUnits; }
  Color color() const { return color_; }
  void setColor(Color color) { color_ = color; }
  int sortingOrder() const { return sortingOrder_; }
  void setSortingOrder(int order) { sortingOrder_ = order; }
  bool flipX() const { return flipX_; }
  void setFlipX(bool flip) { flipX_ = flip; }
  bool flipY() const { return flipY_; }
  void setFlipY(bool flip) { flipY_ = flip; }
  /// The sprite has no transparent pixels (a far background): drawn without blending.
  bool opaque() const { return opaque_; }
  void setOpaque(bool opaque) { opaque_ = opaque; }
  /// Hidden sprites keep their object and components running but are not drawn.
  bool visible() const { return visible_; }
  void setVisible(bool visible) { visible_ = visible; }


 private:
  std::string sprite_;
  Vec2 size_{1.0f, 1.0f};
  Color color_ = Color::white();
  int sortingOrder_ = 0;
  bool flipX_ = false;
  bool flipY_ = false;
  bool opaque_ = false;
  bool visible_ = true;
};

}  // namespace petrun::engine
