/*
 * Converts between world units and screen pixels with one scale for both axes, and picks the
 * camera to look through.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/render/ObjectWalk.h"

namespace petrun::engine {

// A size of 5 on a screen 1000 pixels high gives 1000 / 10 = 100 pixels per unit; the size is a
// divisor and must not be zero.
float Camera::pixelsPerUnit(float orthographicSize, PixelSize screen) {
  return static_cast<float>(screen.height) / (2.0f * orthographicSize);
}

Vec2 Camera::worldToScreen(Vec2 world, PixelSize screen) const {
  const float ppu = pixelsPerUnit(screen);
  const Vec2 eye = transform().position();
  // The eye lands on the screen's centre; y is subtracted because it grows downwards on the
  // screen.
  return {static_cast<float>(screen.width) * 0.5f + (world.x - eye.x) * ppu,
          static_cast<float>(screen.height) * 0.5f - (world.y - eye.y) * ppu};
}

Vec2 Camera::screenToWorld(Vec2 pixels, PixelSize screen) const {
  const float ppu = pixelsPerUnit(screen);
  const Vec2 eye = transform().position();
  return {eye.x + (pixels.x - static_cast<float>(screen.width) * 0.5f) / ppu,
          eye.y - (pixels.y - static_cast<float>(screen.height) * 0.5f) / ppu};
}

Camera* Camera::findMain(Engine& engine) {
  Camera* found = nullptr;
  auto visit = [&](GameObject& object) {
    // The walk cannot be stopped early, so later objects are passed over once a camera is found.
    if (found != nullptr) return;
    Camera* camera = object.getComponent<Camera>();
    if (camera != nullptr && camera->enabled()) found = camera;
  };
  SceneManager& scenes = engine.scenes();
  forEachActiveInScene(scenes.activeScene(), visit);
  if (found == nullptr) forEachActiveInScene(scenes.persistentScene(), visit);
  return found;
}

}  // namespace petrun::engine
