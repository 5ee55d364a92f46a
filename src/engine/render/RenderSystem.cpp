/*
 * Draws a frame: gathers the visible sprites and canvases, works out which sprites can be seen,
 * then draws those back to front with the canvases on top. Sprites are sorted before anything
 * else, since their index in sprites_ then stands for drawing order in every later pass. place
 * fills in each quad and marks the ones that hide whatever lies behind them; hideCovered uses
 * those marks and the opaque bands to drop or trim earlier quads. The frame is begun only after
 * that, when it is known whether a clear is needed.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ObjectWalk.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/services/Log.h"
#include "engine/ui/Canvas.h"

namespace petrun::engine {
// The active scene is walked first, so its first enabled camera wins over one in the persistent
// scene, and its sprites come before persistent ones of equal sorting order.
void RenderSystem::collect(Engine& engine) {
  sprites_.clear();
  camera_ = nullptr;
  auto visit = [this](GameObject& object) {
    if (SpriteRenderer* sprite = object.getComponent<SpriteRenderer>(); sprite != nullptr && sprite->enabled() && sprite->visible()) {
      sprites_.push_back({sprite, sprite->sortingOrder(), static_cast<int>(sprites_.size()), {}, false, false});
    }
    if (camera_ == nullptr) {
      if (Camera* camera = object.getComponent<Camera>(); camera != nullptr && camera->enabled()) camera_ = camera;
    }
  };
  SceneManager& scenes = engine.scenes();
  forEachActiveInScene(scenes.activeScene(), visit);
  forEachActiveInScene(scenes.persistentScene(), visit);
  // std::sort may reorder equal elements, so the walk position in `sequence` decides ties and
  // keeps the order the same from frame to frame.
  std::sort(sprites_.begin(), sprites_.end(), [](const SpriteItem& a, const SpriteItem& b) {
    return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
  });
  Canvas::collect(engine, canvases_);
}

void RenderSystem::draw(Engine& engine) {
  const PixelSize screen = device_.outputSize();
  collect(engine);
  spritesDrawn_ = 0;
  covering_.clear();
  // Without a camera no sprite is placed, each keeps shown as false from collect, and only the
  // canvases are drawn over black.
  if (camera_ != nullptr) {
    for (std::size_t i = 0; i < sprites_.size(); ++i) {
      place(sprites_[i], *camera_, screen);
      // Indices are added in rising order, which the binary search in hiddenByLater relies on.
      if (sprites_[i].covers) covering_.push_back(i);
    }
  }
  hideCovered(screen);
  if (screenCovered(screen)) {
    device_.beginCoveredFrame();
  } else {
    device_.beginFrame(camera_ != nullptr ? camera_->backgroundColor() : Color::black());
  }
  for (std::size_t i = 0; i < sprites_.size(); ++i) {
    SpriteItem& item = sprites_[i];
    if (!item.shown) continue;
    // Quads that cannot hide others ask for their texture only here, so one that hideCovered
    // dropped costs no texture.
    if (!item.quad.texture) {
      item.quad.texture = device_.sprite(item.sprite->sprite(), static_cast<int>(std::ceil(item.quad.dest.w)),
                                         static_cast<int>(std::ceil(item.quad.dest.h)));
      if (!item.quad.texture) continue;
    }
    device_.drawQuad(item.quad);
    ++spritesDrawn_;
  }
  for (Canvas* canvas : canvases_) painter_.paint(*canvas, screen);
  // Taken after the canvases so that they are in the picture, and before present as the device
  // requires. The request is cleared even when saving fails, so it is tried once.
  if (screenshot_) {
    lastScreenshotSaved_ = device_.screenshot(*screenshot_);
    if (lastScreenshotSaved_ && log_ != nullptr) log_->info("Screenshot saved: " + screenshot_->string());
    screenshot_.reset();
  }
  device_.present();
}

// Uses the same scale, half pixel limit and rounding up as place, so the prepared size matches the
// one drawn later. `worldSize` must already include the transform's scale, which place multiplies
// in itself.
void RenderSystem::prepare(std::string_view sprite, Vec2 worldSize, float orthographicSize) {
  const float ppu = Camera::pixelsPerUnit(orthographicSize, device_.outputSize());
  const float w = std::abs(worldSize.x) * ppu;
  const float h = std::abs(worldSize.y) * ppu;
  if (sprite.empty() || w < 0.5f || h < 0.5f) return;
  device_.prepareSprite(sprite, static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)));
}

void RenderSystem::place(SpriteItem& item, const Camera& camera, PixelSize screen) {
  item.shown = false;
  item.covers = false;
  const SpriteRenderer& sprite = *item.sprite;
  if (sprite.sprite().empty() || sprite.color().a <= 0.0f) return;
  const Transform& transform = sprite.transform();
  const Transform::WorldPose pose = transform.worldPose();
  const Vec2 scale = pose.scale;
  const float ppu = camera.pixelsPerUnit(screen);
  const float w = std::abs(sprite.size().x * scale.x) * ppu;
  const float h = std::abs(sprite.size().y * scale.y) * ppu;
  if (w < 0.5f || h < 0.5f) return;
  const Vec2 centre = camera.worldToScreen(pose.position, screen);
  QuadDraw& quad = item.quad;
  quad = {};
  quad.dest = {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
  // A rotated quad reaches at most half its diagonal from its centre.
  const float reach = 0.5f * std::hypot(w, h);
  const PixelRect bounds{centre.x - reach, centre.y - reach, 2.0f * reach, 2.0f * reach};
  if (!bounds.overlaps({0.0f, 0.0f, static_cast<float>(screen.width), static_cast<float>(screen.height)})) return;
  quad.tint = sprite.color();
  // Negated because y points up in the world and down on the screen, which reverses the sense of a
  // turn.
  quad.rotationDegrees = -pose.rotationDegrees;
  // A negative scale mirrors the sprite too, so together with the flip flag it cancels out.
  quad.flipX = sprite.flipX() != (scale.x < 0.0f);
  quad.flipY = sprite.flipY() != (scale.y < 0.0f);
  quad.opaque = sprite.opaque();
  item.shown = true;
  // A translucent or rotated quad stays shown but never covers: what is behind it may show through
  // or around it.
  if (quad.tint.a < 1.0f || quad.rotationDegrees != 0.0f) return;
  // A quad that may hide others (wholly when opaque, or by its texture's opaque rows) fetches its
  // texture now: only a quad that will really be drawn may hide anything.
  quad.texture = device_.sprite(sprite.sprite(), static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)));
  if (quad.opaque) item.shown = static_cast<bool>(quad.texture);
  // A texture opaque in every row is drawn as an opaque sprite is (without blending, hiding all it covers).
  const TextureInfo& texture = quad.texture;
  if (texture && texture.height > 0 && texture.opaqueTop == 0 && texture.opaqueBottom == texture.height) quad.opaque = true;
  item.covers = quad.opaque && quad.texture;
}

// Gives the screen rectangle the quad surely fills opaquely, or an empty one, which CoverBands
// ignores. For a quad at y 100, 200 high, whose 100 row texture is opaque in rows 20 to 100, scale
// and slack are both 2, so the band runs from 100 + 40 + 2 = 142 to the quad's bottom at 300.
PixelRect RenderSystem::opaqueBand(const QuadDraw& quad) {
  const TextureInfo& texture = quad.texture;
  if (!texture || quad.source || quad.rotationDegrees != 0.0f || quad.tint.a < 1.0f || texture.height <= 0) return {};
  int top = quad.opaque ? 0 : texture.opaqueTop;
  int bottom = quad.opaque ? texture.height : texture.opaqueBottom;
  if (bottom <= top) return {};
  // Upside down, rows 20 to 100 of 100 become rows 0 to 80.
  if (quad.flipY) std::tie(top, bottom) = std::pair{texture.height - bottom, texture.height - top};
  // A renderer places a quad on whole pixels and a scaled one samples between texture rows, so
  // the rows next to a band's end inside the quad are not counted on; an end at the quad's own
  // edge is that edge.
  const float scale = quad.dest.h / static_cast<float>(texture.height);
  const float slack = std::abs(scale - 1.0f) * static_cast<float>(texture.height) < 0.5f ? 1.0f : 2.0f;
  const float y0 = top == 0 ? quad.dest.y : quad.dest.y + static_cast<float>(top) * scale + slack;
  const float y1 = bottom == texture.height ? quad.dest.bottom() : quad.dest.y + static_cast<float>(bottom) * scale - slack;
  if (y1 <= y0) return {};
  return {quad.dest.x, y0, quad.dest.w, y1 - y0};
}

void RenderSystem::hideCovered(PixelSize screen) {
  const PixelRect whole{0.0f, 0.0f, static_cast<float>(screen.width), static_cast<float>(screen.height)};
  bands_.clear();
  // Goes from the last drawn quad to the first, so bands_ holds only bands of quads drawn after
  // the current one.
  for (std::size_t i = sprites_.size(); i-- > 0;) {
    SpriteItem& item = sprites_[i];
    if (!item.shown) continue;
    if (hiddenByLater(i)) {
      item.shown = false;
      continue;
    }
    QuadDraw& quad = item.quad;
    if (!bands_.empty()) {
      // The columns it fills reach up to a pixel past its edges (placement on whole pixels).
      PixelRect area = quad.dest.intersection(whole);
      if (quad.rotationDegrees != 0.0f) {
        const float r = 0.5f * std::hypot(quad.dest.w, quad.dest.h);
        area = PixelRect{quad.dest.x + quad.dest.w * 0.5f - r, quad.dest.y + quad.dest.h * 0.5f - r, 2.0f * r, 2.0f * r}
                   .intersection(whole);
      }
      const float left = std::max(0.0f, area.x - 1.0f);
      const float right = std::min(whole.w, area.right() + 1.0f);
      const RowSpan rows = bands_.shownRows({left, area.y, right - left, area.h});
      if (rows.top >= rows.bottom) {
        item.shown = false;
        continue;
      }
      // Only an upright quad can be trimmed by screen rows; a rotated one is either dropped above
      // or drawn whole. With an area of rows 0 to 1080 and bands over 800 to 1080, rows 0 to 800
      // remain.
      if (quad.rotationDegrees == 0.0f && (rows.top > area.y || rows.bottom < area.bottom())) quad.shownRows = rows;
    }
    // The whole band is added even if the quad was trimmed, since the rows taken off are filled by
    // later bands anyway.
    bands_.add(opaqueBand(quad).intersection(whole));
  }
}

bool RenderSystem::screenCovered(PixelSize screen) {
  // Covering quads that span the full height, merged along x (wrapping backgrounds side by side).
  const float width = static_cast<float>(screen.width);
  const float height = static_cast<float>(screen.height);
  spans_.clear();
  for (std::size_t index : covering_) {
    const PixelRect& dest = sprites_[index].quad.dest;
    if (dest.y <= 0.0f && dest.bottom() >= height) spans_.emplace_back(dest.x, dest.right());
  }
  std::sort(spans_.begin(), spans_.end());
  float reached = 0.0f;
  for (const auto& [from, to] : spans_) {
    // On a screen 1920 wide, spans -100 to 1000 and 1000 to 2000 reach 2000 and cover it; were the
    // second to start at 1001, the walk would end at 1000. Even a tiny gap counts, as a wrong "no"
    // costs just a clear while a wrong "yes" would leave pixels undrawn.
    if (from > reached) break;
    reached = std::max(reached, to);
  }
  return !spans_.empty() && reached >= width;
}

// Looks for one covering quad that contains the whole reach; covers that only do so together are
// left to the bands in hideCovered.
bool RenderSystem::hiddenByLater(std::size_t index) const {
  const SpriteItem& item = sprites_[index];
  // The rectangle a rotated quad may reach; an unrotated one's own.
  PixelRect reach = item.quad.dest;
  if (item.quad.rotationDegrees != 0.0f) {
    const float r = 0.5f * std::hypot(reach.w, reach.h);
    reach = {reach.x + reach.w * 0.5f - r, reach.y + reach.h * 0.5f - r, 2.0f * r, 2.0f * r};
  }
  // Starting past `index` skips the quad itself and everything drawn before it, which cannot hide
  // it.
  for (auto it = std::upper_bound(covering_.begin(), covering_.end(), index); it != covering_.end(); ++it) {
    const PixelRect& cover = sprites_[*it].quad.dest;
    if (cover.x <= reach.x && cover.y <= reach.y && cover.right() >= reach.right() && cover.bottom() >= reach.bottom()) {
      return true;
    }
  }
  return false;
}

}  // namespace petrun::engine
