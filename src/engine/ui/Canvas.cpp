/*
 * Maps screen pixels to reference units and picks the canvases to draw. referenceSize divides the
 * screen by scaleFactor. collect gathers from the active scene, then the persistent one, and sorts
 * last.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/ObjectWalk.h"

namespace petrun::engine {

// The smaller ratio wins: 1280 x 1024 gives min(0.948, 0.667) = 0.667, so referenceSize returns
// 1920 x 1536.
float Canvas::scaleFactor(PixelSize screen) {
  return std::min(static_cast<float>(screen.height) / kReferenceResolution.y,
                  static_cast<float>(screen.width) / kReferenceResolution.x);
}

Vec2 Canvas::referenceSize(PixelSize screen) {
  const float scale = scaleFactor(screen);
  // A screen with a zero side scales to 0, which must not become a divisor.
  if (scale <= 0.0f) return {0.0f, kReferenceResolution.y};
  return {static_cast<float>(screen.width) / scale, static_cast<float>(screen.height) / scale};
}

void Canvas::collect(Engine& engine, std::vector<Canvas*>& out) {
  out.clear();
  // A canvas inside another one is drawn as part of the outer one.
  auto visit = [&](GameObject& object) {
    Canvas* canvas = object.getComponent<Canvas>();
    if (canvas == nullptr || !canvas->enabled()) return;
    if (object.parent() != nullptr && object.parent()->getComponentInParent<Canvas>() != nullptr) return;
    out.push_back(canvas);
  };
  SceneManager& scenes = engine.scenes();
  forEachActiveInScene(scenes.activeScene(), visit);
  forEachActiveInScene(scenes.persistentScene(), visit);
  // Insertion sort: stable, allocation-free, and the list is short.
  for (std::size_t i = 1; i < out.size(); ++i) {
    // The strict comparison leaves canvases of equal order in walk order.
    for (std::size_t j = i; j > 0 && out[j - 1]->sortingOrder() > out[j]->sortingOrder(); --j) {
      std::swap(out[j - 1], out[j]);
    }
  }
}

}  // namespace petrun::engine
