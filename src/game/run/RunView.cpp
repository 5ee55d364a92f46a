/*
 * Finds how much of the world is visible by passing the display's aspect ratio to the camera's own
 * calculations.
 */
#include "game/run/RunView.h"

#include "engine/core/Engine.h"
#include "engine/device/Display.h"
#include "engine/render/Camera.h"

namespace petrun::game {

float screenAspect(engine::Engine& engine) {
  const auto* display = engine.services().find<engine::Display>();
  if (!display) return kRunViewAspect;
  const engine::PixelSize size = display->screenSize();
  // A display reporting a zero side also gets the default, which avoids dividing by zero; 2400 by
  // 1080 gives about 2.22.
  return size.width > 0 && size.height > 0 ? static_cast<float>(size.width) / static_cast<float>(size.height)
                                           : kRunViewAspect;
}

float runViewHalfHeight(engine::Engine& engine, float orthographicSize) {
  // Needs no camera object, so it can answer for a size that no camera has yet.
  return engine::Camera::visibleHalfSize(orthographicSize, kRunViewAspect, screenAspect(engine)).y;
}

RunView runView(const engine::Camera& camera) {
  const float aspect = screenAspect(camera.engine());
  return {camera.visibleCentre(aspect), camera.visibleHalfSize(aspect)};
}

}  // namespace petrun::game
