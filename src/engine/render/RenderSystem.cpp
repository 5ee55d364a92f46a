#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ObjectWalk.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/services/Log.h"
#include "engine/ui/Canvas.h"

namespace petrun::engine {
void RenderSystem::collect(Engine& engine) {
  sprites_.clear();
  camera_ = nullptr;
  auto visit = [this](GameObject& object) {
    if (SpriteRenderer* sprite = object.getComponent<SpriteRenderer>(); sprite != nullptr && sprite->enabled() && sprite->visible()) {
      sprites_.push_back({sprite, sprite->sortingOrder(), static_cast<int>(sprites_.size())});
    }
    if (camera_ == nullptr) {
      if (Camera* camera = object.getComponent<Camera>(); camera != nullptr && camera->enabled()) camera_ = camera;
    }
  };
  SceneManager& scenes = engine.scenes();
  forEachActiveInScene(scenes.activeScene(), visit);
  forEachActiveInScene(scenes.persistentScene(), visit);
  std::sort(sprites_.begin(), sprites_.end(), [](const SpriteItem& a, const SpriteItem& b) {
    return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
  });
  Canvas::collect(engine, canvases_);
}

void RenderSystem::draw(Engine& engine) {
  const PixelSize screen = device_.outputSize();
  collect(engine);
  device_.beginFrame(camera_ != nullptr ? camera_->backgroundColor() : Color::black());
  spritesDrawn_ = 0;
  if (camera_ != nullptr) {
    for (const SpriteItem& item : sprites_) drawSprite(*item.sprite, *camera_, screen);
  }
  for (Canvas* canvas : canvases_) painter_.paint(*canvas, screen);
  if (screenshot_) {
    lastScreenshotSaved_ = device_.screenshot(*screenshot_);
    if (lastScreenshotSaved_ && log_ != nullptr) log_->info("Screenshot saved: " + screenshot_->string());
    screenshot_.reset();
  }
  device_.present();
}

void RenderSystem::drawSprite(const SpriteRenderer& sprite, const Camera& camera, PixelSize screen) {
  if (sprite.sprite().empty() || sprite.color().a <= 0.0f) return;
  const Transform& transform = sprite.transform();
  const Vec2 scale = transform.lossyScale();
  const float ppu = camera.pixelsPerUnit(screen);
  const float w = std::abs(sprite.size().x * scale.x) * ppu;
  const float h = std::abs(sprite.size().y * scale.y) * ppu;
  if (w < 0.5f || h < 0.5f) return;
  const Vec2 centre = camera.worldToScreen(transform.position(), screen);
  QuadDraw quad;
  quad.dest = {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
  // A rotated quad reaches at most half its diagonal from its centre.
  const float reach = 0.5f * std::hypot(w, h);
  const PixelRect bounds{centre.x - reach, centre.y - reach, 2.0f * reach, 2.0f * reach};
  if (!bounds.overlaps({0.0f, 0.0f, static_cast<float>(screen.width), static_cast<float>(screen.height)})) return;
  quad.texture = device_.sprite(sprite.sprite(), static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)));
  if (!quad.texture) return;
  quad.tint = sprite.color();
  quad.rotationDegrees = -transform.worldRotationDegrees();
  quad.flipX = sprite.flipX() != (scale.x < 0.0f);
  quad.flipY = sprite.flipY() != (scale.y < 0.0f);
  quad.opaque = sprite.opaque();
  device_.drawQuad(quad);
  ++spritesDrawn_;
}

}  // namespace petrun::engine
