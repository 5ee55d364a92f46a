/*
 * Turns the display's safe area in pixels into anchor fractions on waking, and keeps both the area
 * and the anchors in the component's fields.
 */
#include "game/meta/SafeArea.h"

#include "engine/core/Engine.h"
#include "engine/device/Display.h"
#include "engine/ui/RectTransform.h"

namespace petrun::game {

void SafeArea::awake() {
  rectTransform = getComponent<engine::RectTransform>();
  const engine::Display* display = engine().services().find<engine::Display>();
  if (display == nullptr) return;
  safeArea = display->safeArea();
  const Anchors anchors = anchorsFor(safeArea, display->screenSize());
  minAnchor = anchors.min;
  maxAnchor = anchors.max;
  if (rectTransform != nullptr) rectTransform->setAnchors(minAnchor, maxAnchor);
}

SafeArea::Anchors SafeArea::anchorsFor(engine::PixelRect area, engine::PixelSize screen) {
  // A screen of no size would make the fractions divide by zero.
  if (screen.width <= 0 || screen.height <= 0) return {{0.0f, 0.0f}, {1.0f, 1.0f}};
  const float width = static_cast<float>(screen.width);
  const float height = static_cast<float>(screen.height);
  // An area at y 100, 1800 high, on a screen 2000 high gives y anchors 0.05 and 0.95.
  return {{area.x / width, area.y / height}, {(area.x + area.w) / width, (area.y + area.h) / height}};
}

}  // namespace petrun::game
