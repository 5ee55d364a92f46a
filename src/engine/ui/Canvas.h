#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Vec2.h"
#include "engine/render/RenderTypes.h"

namespace petrun::engine {

class Engine;

/// The root of a screen-space user interface.
///
/// Responsible for the scale between reference units and screen pixels: a layout is made for a
/// 1920 x 1080 screen and scaled to the window's height, so the visible width in reference
/// units follows the aspect ratio; a screen narrower than 16:9 is scaled to its width instead,
/// so the canvas is never less than 1920 units wide and grows taller. Everything below the
/// canvas's object is UI. Canvases with a higher sorting order are drawn later (on top) and hit
/// first.
class Canvas : public Component {
  PETRUN_COMPONENT(Canvas)

 public:
  static constexpr Vec2 kReferenceResolution{1920.0f, 1080.0f};

  int sortingOrder() const { return sortingOrder_; }
  void setSortingOrder(int order) { sortingOrder_ = order; }

  /// Screen pixels per reference unit on a screen of this size.
  static float scaleFactor(PixelSize screen);
  /// The canvas's size in reference units on a screen of this size: 1080 high and at least 1920
  /// wide, or 1920 wide and taller on a narrower screen.
  static Vec2 referenceSize(PixelSize screen);

  /// The enabled outermost canvases on active objects of the active and the persistent scene, in drawing
  /// order: by sorting order, then the active scene's before the persistent scene's, then in
  /// scene order. `out` is cleared first and keeps its capacity.
  static void collect(Engine& engine, std::vector<Canvas*>& out);


 private:
  int sortingOrder_ = 0;
};

}  // namespace petrun::engine
