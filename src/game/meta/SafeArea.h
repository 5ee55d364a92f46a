#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vec2.h"
#include "engine/render/RenderTypes.h"

namespace petrun::engine {
class RectTransform;
}

namespace petrun::game {

/// Fits an interface rectangle to the part of the screen that no notch or rounded corner covers.
///
/// Responsible for setting its own rectangle's anchors, once when it wakes, to the display's safe
/// area as fractions of the screen size, so the rectangle and its children cover exactly that
/// area. Without a display (or on a screen of no size) the rectangle covers the whole parent.
class SafeArea final : public engine::Component {
 public:
  PETRUN_COMPONENT(SafeArea)

  void awake() override;

  struct Anchors {
    engine::Vec2 min;
    engine::Vec2 max;
  };
  /// The anchors (0..1 fractions, origin bottom left) of `area` on a screen of `screen` pixels.
  static Anchors anchorsFor(engine::PixelRect area, engine::PixelSize screen);

  engine::RectTransform* rectTransform = nullptr;
  /// The device safe area in pixels, origin bottom left.
  engine::PixelRect safeArea;
  engine::Vec2 minAnchor{0.0f, 0.0f};
  engine::Vec2 maxAnchor{1.0f, 1.0f};
};

}  // namespace petrun::game
