/*
 * Scales the picture by the larger of the two canvas-to-picture ratios, so neither side falls
 * short of the canvas.
 */
#include "game/menu/CoverBackground.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/device/Display.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace petrun::game {

engine::Vec2 CoverBackground::coverSize(engine::Vec2 canvasSize) {
  // A 1920 x 1200 canvas gives ratios 1.0 and 1.11; the larger makes the picture about 2133 x
  // 1200, overflowing sideways.
  const float scale = std::max(canvasSize.x / kPictureSize.x, canvasSize.y / kPictureSize.y);
  return kPictureSize * scale;
}

void CoverBackground::fit() {
  const engine::Display* display = engine().services().find<engine::Display>();
  auto* rect = getComponent<engine::RectTransform>();
  if (display == nullptr || rect == nullptr) return;
  const engine::PixelSize screen = display->screenSize();
  if (screen.width <= 0 || screen.height <= 0) return;
  rect->setAnchor({0.5f, 0.5f});
  rect->setSizeDelta(coverSize(engine::Canvas::referenceSize(screen)));
}

}  // namespace petrun::game
