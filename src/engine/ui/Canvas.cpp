#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/ObjectWalk.h"

namespace petrun::engine {

float Canvas::scaleFactor(PixelSize screen) {
  return static_cast<float>(screen.height) / kReferenceResolution.y;
}

Vec2 Canvas::referenceSize(PixelSize screen) {
  const float scale = scaleFactor(screen);
  return {scale > 0.0f ? static_cast<float>(screen.width) / scale : 0.0f, kReferenceResolution.y};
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
    for (std::size_t j = i; j > 0 && out[j - 1]->sortingOrder() > out[j]->sortingOrder(); --j) {
      std::swap(out[j - 1], out[j]);
    }
  }
}

}  // namespace petrun::engine
