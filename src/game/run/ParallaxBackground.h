#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace petrun::engine {
class GameObject;
}

namespace petrun::game {

/// Scrolls wrapping background layers at a settable speed times a per-layer factor.
///
/// Responsible for the layers' rows: each layer is a row of equal tiles, `width` world units each,
/// side by side and centred on the background's position; scrolling moves the row and wraps it by
/// one tile width, so a row of three always covers at least one tile width on either side of the
/// centre.
class ParallaxBackground final : public engine::Component {
  PETRUN_COMPONENT(ParallaxBackground)

 public:
  struct Layer {
    std::vector<engine::GameObject*> tiles;
    /// Tile width, world units.
    float width = 20.0f;
    /// Share of the scroll speed: far layers small, near layers close to 1.
    float factor = 1.0f;
    float offset = 0.0f;
  };

  std::vector<Layer> layers;

  /// World units per second; negative scrolls left.
  void setScrollSpeed(float unitsPerSecond) { scrollSpeed_ = unitsPerSecond; }
  float scrollSpeed() const { return scrollSpeed_; }

  void update() override;
  /// Moves every layer by `seconds` of scrolling.
  void scroll(float seconds);

 private:
  float scrollSpeed_ = 0.0f;
};

}  // namespace petrun::game
