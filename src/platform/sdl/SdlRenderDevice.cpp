/*
 * Draws quads, fills and texts with an SDL renderer, taking textures by id from a table shared
 * with the sprite and text caches. A frame starts with beginFrame() or beginCoveredFrame(), goes
 * through the draw calls and ends with present(), which also moves sprite preparation on and
 * evicts old cache entries. Draws add to a count of filled pixels, limited to the output and the
 * current clip, and to the drawing log when there is one.
 */
#include "platform/sdl/SdlRenderDevice.h"

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/services/Log.h"

namespace petrun::platform {
namespace {

Uint8 byte(float channel) { return static_cast<Uint8>(engine::Color::byte(channel)); }

SDL_Color sdlColor(engine::Color color) { return {byte(color.r), byte(color.g), byte(color.b), byte(color.a)}; }

SDL_FRect toSdl(const engine::PixelRect& r) { return {r.x, r.y, r.w, r.h}; }

// Rounds to whole texels and keeps at least one each way, so a thin slice still has something to
// sample: a width of 0.3 rounds to 0 and becomes 1.
SDL_Rect toSdlSource(const engine::PixelRect& r) {
  return {static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
          std::max(1, static_cast<int>(std::lround(r.w))), std::max(1, static_cast<int>(std::lround(r.h)))};
}

/// A point on the boundary of the unit square [-1, 1]^2 (y down) at `degrees` clockwise from
/// the top, as a radial fill sweeps across a rectangle.
SDL_FPoint squarePoint(float degrees) {
  const float radians = degrees * static_cast<float>(M_PI) / 180.0f;
  const float dx = std::sin(radians);
  const float dy = -std::cos(radians);
  // Dividing by the larger component pushes the point from the circle out to the square: 45
  // degrees gives (0.707, -0.707), which becomes (1, -1).
  const float scale = 1.0f / std::max(std::abs(dx), std::abs(dy));
  return {dx * scale, dy * scale};
}

/// Cuts an unrotated quad to the screen rows `rows` when it maps texture rows one to one onto
/// screen rows, so what is left fills exactly the pixels those rows of the whole quad would. The
/// software renderer places a quad at its position and size cut to whole pixels. A scaled quad
/// stays whole: cutting it would change how it samples the texture. source.h 0: nothing is left.
void cutToRows(const engine::RowSpan& rows, bool flipY, engine::PixelRect& dest, SDL_Rect& source) {
  const int y0 = static_cast<int>(dest.y);
  const int h = static_cast<int>(dest.h);
  if (h != source.h) return;
  // Rows are counted from the top of the quad, and partly covered rows are kept. A quad at y 100
  // with height 50 and rows 110 to 130 gives first 10, last 30 and 20 rows kept. The source then
  // starts 10 rows further down, or 50 - 30 = 20 when flipped, since its bottom row is drawn at
  // the top.
  const int first = std::max(0, static_cast<int>(std::floor(rows.top)) - y0);
  const int last = std::min(h, static_cast<int>(std::ceil(rows.bottom)) - y0);
  if (first == 0 && last == h) return;
  const int kept = std::max(0, last - first);
  dest.y = static_cast<float>(y0 + first);
  dest.h = static_cast<float>(kept);
  source.y += flipY ? h - last : first;
  source.h = kept;
}

}  // namespace

// The settings are moved into def_, so the other members read them from there and not from the
// emptied def. An empty rasterCacheFolder leaves the sprites without a RasterCache.
SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer, SdlRenderDeviceDef def)
    : renderer_(renderer),
      def_(std::move(def)),
      fonts_(def_.fonts),
      sprites_(renderer, table_, def_.spriteFolders, def_.log,
               def_.rasterCacheFolder.empty() ? std::nullopt : std::optional<RasterCache>(def_.rasterCacheFolder)),
      texts_(renderer, table_, fonts_) {
  // Applies to solid fills; textures carry a blend mode of their own, set in drawQuad().
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  if (def_.fonts.regular.empty() && def_.log) def_.log->error("No UI font installed: texts are not drawn");
}

engine::PixelSize SdlRenderDevice::outputSize() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return {w, h};
}

engine::TextureInfo SdlRenderDevice::sprite(std::string_view name, int width, int height) {
  return sprites_.get(name, width, height, frame_);
}

std::optional<engine::PixelSize> SdlRenderDevice::spriteNativeSize(std::string_view name) {
  return sprites_.nativeSize(name);
}

void SdlRenderDevice::prepareSprite(std::string_view name, int width, int height) { sprites_.prepare(name, width, height); }

engine::TextureInfo SdlRenderDevice::text(std::string_view text, const engine::TextStyle& style) {
  return texts_.get(text, style, frame_);
}

engine::PixelSize SdlRenderDevice::measureText(std::string_view text, const engine::TextStyle& style) {
  return texts_.measure(text, style);
}

void SdlRenderDevice::beginFrame(engine::Color color) {
  beginCoveredFrame();
  SDL_SetRenderDrawColor(renderer_, byte(color.r), byte(color.g), byte(color.b), byte(color.a));
  SDL_RenderClear(renderer_);
  if (drawLog_) drawLog_->push_back({.kind = SdlDrawCall::Kind::Clear, .color = sdlColor(color)});
  const engine::PixelSize size = outputSize();
  pixelsFilled_ += static_cast<std::uint64_t>(size.width) * static_cast<std::uint64_t>(size.height);
}

// Resets the clip but does not clear, so the caller must paint every pixel: SDL does not promise
// what the back buffer holds after a present.
void SdlRenderDevice::beginCoveredFrame() {
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (drawLog_) drawLog_->push_back({.kind = SdlDrawCall::Kind::Clip});
  clip_.reset();
}

void SdlRenderDevice::countFilled(const engine::PixelRect& dest) {
  const engine::PixelSize size = outputSize();
  engine::PixelRect area = dest.intersection({0.0f, 0.0f, static_cast<float>(size.width), static_cast<float>(size.height)});
  if (clip_) area = area.intersection(*clip_);
  // Each side is clamped before multiplying, so two negative sides cannot make a positive area. A
  // rectangle at x -50, 100 wide and 20 high, counts 50 * 20 = 1000 pixels. Overlapping draws are
  // counted each time.
  pixelsFilled_ += static_cast<std::uint64_t>(std::lround(std::max(0.0f, area.w) * std::max(0.0f, area.h)));
}

// Modulation stays on the texture, which other draws may share, so it is set again for each draw.
void SdlRenderDevice::applyTint(SDL_Texture* texture, engine::Color tint) {
  SDL_SetTextureColorMod(texture, byte(tint.r), byte(tint.g), byte(tint.b));
  SDL_SetTextureAlphaMod(texture, byte(tint.a));
}

void SdlRenderDevice::drawSolid(const engine::PixelRect& rect, engine::Color color) {
  SDL_SetRenderDrawColor(renderer_, byte(color.r), byte(color.g), byte(color.b), byte(color.a));
  const SDL_FRect r = toSdl(rect);
  SDL_RenderFillRectF(renderer_, &r);
  if (drawLog_) drawLog_->push_back({.kind = SdlDrawCall::Kind::Fill, .color = sdlColor(color), .dest = r});
  countFilled(rect);
}

void SdlRenderDevice::drawQuad(const engine::QuadDraw& quad) {
  SDL_Texture* texture = table_.get(quad.texture.id);
  if (texture == nullptr) {
    // A quad that names no texture is a plain rectangle; one whose texture is no longer in the
    // table draws nothing.
    if (!quad.texture) drawSolid(quad.dest, quad.tint);
    return;
  }
  engine::PixelRect destRect = quad.dest;
  std::optional<engine::PixelRect> sourceRect = quad.source;
  // Only the part of an unrotated, unscaled texture that is not fully transparent is filled (a
  // scaled one keeps its whole rectangle, so its pixels sample the texture exactly as before).
  const auto& visible = table_.visible(quad.texture.id);
  const engine::PixelRect whole = quad.source.value_or(
      engine::PixelRect{0.0f, 0.0f, static_cast<float>(quad.texture.width), static_cast<float>(quad.texture.height)});
  if (visible && quad.rotationDegrees == 0.0f) {
    const engine::PixelRect shown = whole.intersection(*visible);
    if (shown.w <= 0.0f || shown.h <= 0.0f) return;
    const bool unscaled = std::abs(quad.dest.w - whole.w) < 0.5f && std::abs(quad.dest.h - whole.h) < 0.5f;
    if (unscaled && shown != whole) {
      const float sx = quad.dest.w / whole.w;
      const float sy = quad.dest.h / whole.h;
      // Offset of the visible part inside the drawn quad. In a texture 100 wide with visible
      // columns 10 to 40 it is 10, or 100 - 40 = 60 when mirrored, as the empty right side then
      // comes first.
      const float fromLeft = quad.flipX ? whole.right() - shown.right() : shown.x - whole.x;
      const float fromTop = quad.flipY ? whole.bottom() - shown.bottom() : shown.y - whole.y;
      destRect = {quad.dest.x + fromLeft * sx, quad.dest.y + fromTop * sy, shown.w * sx, shown.h * sy};
      sourceRect = shown;
    }
  }
  SDL_Rect source{0, 0, quad.texture.width, quad.texture.height};
  if (sourceRect) source = toSdlSource(*sourceRect);
  // The height before cutting, compared below to tell whether cutToRows() shortened the source and
  // it must be passed to SDL instead of null for the whole texture.
  const int rows = source.h;
  if (quad.shownRows && quad.rotationDegrees == 0.0f) cutToRows(*quad.shownRows, quad.flipY, destRect, source);
  if (source.h <= 0) return;
  const bool sourceGiven = sourceRect || source.h != rows;
  applyTint(texture, quad.tint);
  // Without blending the pixels overwrite what is below, which is right only when both the picture
  // and its tint are opaque.
  const SDL_BlendMode blend = quad.opaque && quad.tint.a >= 1.0f ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  SDL_SetTextureBlendMode(texture, blend);
  const SDL_FRect dest = toSdl(destRect);
  const int flip = (quad.flipX ? SDL_FLIP_HORIZONTAL : 0) | (quad.flipY ? SDL_FLIP_VERTICAL : 0);
  SDL_RenderCopyExF(renderer_, texture, sourceGiven ? &source : nullptr, &dest, quad.rotationDegrees, nullptr,
                    static_cast<SDL_RendererFlip>(flip));
  if (drawLog_) {
    drawLog_->push_back({.kind = SdlDrawCall::Kind::Copy, .color = sdlColor(quad.tint), .dest = dest, .rect = source,
                         .hasRect = sourceGiven, .texture = texture, .blend = blend,
                         .angle = quad.rotationDegrees, .flip = static_cast<SDL_RendererFlip>(flip)});
  }
  countFilled(destRect);
}

void SdlRenderDevice::drawFilled(const engine::FillDraw& fill) {
  const float amount = std::clamp(fill.amount, 0.0f, 1.0f);
  if (amount <= 0.0f) return;
  // A named texture that is gone draws nothing; going on would paint the radial fan as a solid
  // shape.
  if (fill.texture && table_.get(fill.texture.id) == nullptr) return;
  if (fill.method == engine::FillMethod::Horizontal) {
    drawHorizontalFill(fill, amount);
  } else {
    drawRadialFill(fill, amount);
  }
}

void SdlRenderDevice::drawHorizontalFill(const engine::FillDraw& fill, float amount) {
  const bool fromRight = fill.origin == engine::FillOrigin::Right;
  engine::PixelRect dest = fill.dest;
  // Destination and source are cut by the same share, so the picture is uncovered and not
  // squeezed. At 0.25 from the right, a quad 100 wide at x 0 draws 25 pixels from x 75, and a
  // texture 200 wide gives its columns 150 to 200.
  dest.w = fill.dest.w * amount;
  if (fromRight) dest.x = fill.dest.right() - dest.w;
  if (!fill.texture) {
    drawSolid(dest, fill.tint);
    return;
  }
  engine::QuadDraw quad;
  quad.texture = fill.texture;
  quad.dest = dest;
  const float sourceW = static_cast<float>(fill.texture.width) * amount;
  quad.source = engine::PixelRect{fromRight ? static_cast<float>(fill.texture.width) - sourceW : 0.0f, 0.0f, sourceW,
                                  static_cast<float>(fill.texture.height)};
  quad.tint = fill.tint;
  drawQuad(quad);
}

void SdlRenderDevice::drawRadialFill(const engine::FillDraw& fill, float amount) {
  // The boundary of the swept part: its start, every corner inside the sweep, its end.
  const float sweep = amount * 360.0f;
  // Room for the start, four corners and the end, enough because amount is at most 1.
  std::array<SDL_FPoint, 6> boundary{};
  std::size_t count = 0;
  boundary[count++] = squarePoint(0.0f);
  // Half a turn sweeps 180 degrees and adds the corners at 45 and 135, so four points make three
  // triangles. A full turn makes five, the 15 vertices reserved below. A corner exactly at the end
  // of the sweep is left to the end point, which avoids an empty triangle.
  for (float corner = 45.0f; corner < sweep; corner += 90.0f) boundary[count++] = squarePoint(corner);
  boundary[count++] = squarePoint(sweep);

  const float mirror = fill.clockwise ? 1.0f : -1.0f;
  const SDL_Color color{byte(fill.tint.r), byte(fill.tint.g), byte(fill.tint.b), byte(fill.tint.a)};
  const float cx = fill.dest.x + fill.dest.w * 0.5f;
  const float cy = fill.dest.y + fill.dest.h * 0.5f;
  auto vertex = [&](SDL_FPoint p) {
    // The sweep is worked out clockwise and mirrored for the other direction. Position and texture
    // coordinate share the mirrored x, so the direction changes but the picture is not reversed.
    const float x = p.x * mirror;
    return SDL_Vertex{{cx + x * fill.dest.w * 0.5f, cy + p.y * fill.dest.h * 0.5f}, color,
                      {0.5f + x * 0.5f, 0.5f + p.y * 0.5f}};
  };
  std::array<SDL_Vertex, 15> vertices{};
  int n = 0;
  for (std::size_t i = 0; i + 1 < count; ++i) {
    vertices[n++] = vertex({0.0f, 0.0f});
    vertices[n++] = vertex(boundary[i]);
    vertices[n++] = vertex(boundary[i + 1]);
  }
  SDL_Texture* texture = table_.get(fill.texture.id);
  // The tint is already in the vertex colours, so a modulation left by an earlier quad would tint
  // the fan twice.
  if (texture != nullptr) applyTint(texture, engine::Color::white());
  SDL_RenderGeometry(renderer_, texture, vertices.data(), n, nullptr, 0);
  if (drawLog_) {
    SdlDrawCall call{.kind = SdlDrawCall::Kind::Geometry, .texture = texture, .vertexCount = n};
    std::copy_n(vertices.begin(), n, call.vertices.begin());
    drawLog_->push_back(call);
  }
  countFilled(fill.dest);
}

void SdlRenderDevice::setClipRect(std::optional<engine::PixelRect> rect) {
  // The exact rectangle is kept for countFilled(), while SDL gets whole pixels.
  clip_ = rect;
  if (!rect) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (drawLog_) drawLog_->push_back({.kind = SdlDrawCall::Kind::Clip});
    return;
  }
  // Edges are rounded outwards so partly covered pixels stay visible: 10.4 to 20.2 becomes 10 to
  // 21, a width of 11. Floor does this for negative positions too, where a plain cast would round
  // inwards.
  const int x = static_cast<int>(std::floor(rect->x));
  const int y = static_cast<int>(std::floor(rect->y));
  const SDL_Rect clip{x, y, std::max(0, static_cast<int>(std::ceil(rect->right())) - x),
                      std::max(0, static_cast<int>(std::ceil(rect->bottom())) - y)};
  SDL_RenderSetClipRect(renderer_, &clip);
  if (drawLog_) drawLog_->push_back({.kind = SdlDrawCall::Kind::Clip, .rect = clip, .hasRect = true});
}

bool SdlRenderDevice::screenshot(const std::filesystem::path& file) {
  const engine::PixelSize size = outputSize();
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_RGBA32));
  // The steps stop at the first failure, so nothing is read into a surface that was not created.
  // Call this after drawing and before present(), while the frame is still in the back buffer.
  const bool ok = surface &&
                  SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) == 0 &&
                  IMG_SavePNG(surface.get(), file.c_str()) == 0;
  if (!ok && def_.log) def_.log->error("Screenshot " + file.string() + " failed: " + SDL_GetError());
  return ok;
}

void SdlRenderDevice::present() {
  SDL_RenderPresent(renderer_);
  sprites_.advancePreparation(frame_);
  // The finished frame's total is saved before the counter restarts, so readers see a complete
  // frame.
  pixelsFilledLastFrame_ = pixelsFilled_;
  pixelsFilled_ = 0;
  ++frame_;
  // Eviction runs once in 60 frames, which spares the other frames the work.
  if (frame_ % 60 != 0) return;
  const auto keep = [this](int frames) {
    // Oldest frame still kept: at frame 600 with 120 kept it is 480. At frame 60 it is 0, as the
    // unsigned subtraction would wrap to a huge number and evict everything.
    return frame_ > static_cast<std::uint64_t>(frames) ? frame_ - static_cast<std::uint64_t>(frames) : 0;
  };
  texts_.evictUnusedBefore(keep(def_.textFramesKept));
  sprites_.evictUnusedBefore(keep(def_.spriteFramesKept));
  fonts_.closeUnused(def_.fontRoundsKept);
}

}  // namespace petrun::platform
