#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/render/ObjectWalk.h"

namespace petrun::engine {

namespace {

float aspectOf(PixelSize screen) {
  return screen.height > 0 ? static_cast<float>(screen.width) / static_cast<float>(screen.height) : 1.0f;
}

}  // namespace

Vec2 Camera::visibleHalfSize(float orthographicSize, float narrowestKeptAspect, float aspect) {
  const float keptWidth = aspect > 0.0f && aspect < narrowestKeptAspect ? narrowestKeptAspect / aspect : 1.0f;
  const float halfHeight = orthographicSize * keptWidth;
  return {halfHeight * aspect, halfHeight};
}

Vec2 Camera::visibleCentre(float aspect) const {
  // The extra height of a narrow screen goes above the view's bottom edge.
  const Vec2 eye = transform().position();
  return {eye.x, eye.y + visibleHalfSize(aspect).y - orthographicSize_};
}

float Camera::pixelsPerUnit(PixelSize screen) const {
  return pixelsPerUnit(visibleHalfSize(aspectOf(screen)).y, screen);
}

float Camera::pixelsPerUnit(float halfHeight, PixelSize screen) {
  return static_cast<float>(screen.height) / (2.0f * halfHeight);
}

Vec2 Camera::worldToScreen(Vec2 world, PixelSize screen) const {
  const float ppu = pixelsPerUnit(screen);
  const Vec2 eye = visibleCentre(aspectOf(screen));
  return {static_cast<float>(screen.width) * 0.5f + (world.x - eye.x) * ppu,
          static_cast<float>(screen.height) * 0.5f - (world.y - eye.y) * ppu};
}

Vec2 Camera::screenToWorld(Vec2 pixels, PixelSize screen) const {
  const float ppu = pixelsPerUnit(screen);
  const Vec2 eye = visibleCentre(aspectOf(screen));
  return {eye.x + (pixels.x - static_cast<float>(screen.width) * 0.5f) / ppu,
          eye.y - (pixels.y - static_cast<float>(screen.height) * 0.5f) / ppu};
}

Camera* Camera::findMain(Engine& engine) {
  Camera* found = nullptr;
  auto visit = [&](GameObject& object) {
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
