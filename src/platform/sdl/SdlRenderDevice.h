#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include <SDL.h>

#include "engine/render/RenderDevice.h"
#include "platform/sdl/FontSet.h"
#include "platform/sdl/SdlDrawCall.h"
#include "platform/sdl/SpriteCache.h"
#include "platform/sdl/TextCache.h"
#include "platform/sdl/TextureTable.h"

namespace petrun::engine {
class Log;
}

namespace petrun::platform {

struct SdlRenderDeviceDef {
  /// Folders searched for "<name>.svg" / "<name>.png", in order.
  std::vector<std::filesystem::path> spriteFolders;
  /// Where the first frame's large SVG rasterisations are kept for later starts; none when empty.
  std::filesystem::path rasterCacheFolder{};
  FontFiles fonts = FontFiles::findInstalled();
  engine::Log* log = nullptr;
  /// Text textures unused for this many presented frames are freed.
  int textFramesKept = 120;
  /// Sized sprite textures unused for this many presented frames are freed (3 s at 60 frames a
  /// second: the art of an environment left behind goes soon after, and a size a tween passed
  /// through does not stay beside the one it settled on).
  int spriteFramesKept = 180;
  /// Fonts not used to render or measure a text for this many seconds (rounds of 60 presented
  /// frames) are closed; they open again when a text needs them.
  int fontRoundsKept = 2;
};

/// The render device over an SDL_Renderer (software or accelerated).
///
/// Responsible for: sprite and text textures (through SpriteCache and TextCache), quads with
/// colour/alpha tint, flips and rotation, horizontal and radial fills (radial ones as a triangle
/// fan through SDL_RenderGeometry), clipping, screenshots (read back before present) and freeing
/// textures that went unused, and, when asked, a log of the SDL calls it makes. It does not own
/// the renderer.
class SdlRenderDevice final : public engine::RenderDevice {
 public:
  SdlRenderDevice(SDL_Renderer* renderer, SdlRenderDeviceDef def);

  engine::PixelSize outputSize() const override;
  engine::TextureInfo sprite(std::string_view name, int width, int height) override;
  std::optional<engine::PixelSize> spriteNativeSize(std::string_view name) override;
  void prepareSprite(std::string_view name, int width, int height) override;
  engine::TextureInfo text(std::string_view text, const engine::TextStyle& style) override;
  engine::PixelSize measureText(std::string_view text, const engine::TextStyle& style) override;
  void beginFrame(engine::Color color) override;
  void beginCoveredFrame() override;
  void drawQuad(const engine::QuadDraw& quad) override;
  void drawFilled(const engine::FillDraw& fill) override;
  void setClipRect(std::optional<engine::PixelRect> rect) override;
  bool screenshot(const std::filesystem::path& file) override;
  void present() override;

  const TextCache& textCache() const { return texts_; }
  const SpriteCache& spriteCache() const { return sprites_; }
  const FontSet& fonts() const { return fonts_; }
  /// Pixels the last presented frame filled: the clear and every drawn part, clipped to the
  /// screen (a rotated quad counts its unrotated rectangle). One screen is width x height.
  std::uint64_t pixelsFilledLastFrame() const { return pixelsFilledLastFrame_; }
  /// Every drawing call into SDL is also appended to `log` until it is set to null (the
  /// benchmarks replay it with plain SDL calls). The log is not cleared between frames.
  void setDrawLog(std::vector<SdlDrawCall>* log) { drawLog_ = log; }

 private:
  void drawSolid(const engine::PixelRect& rect, engine::Color color);
  void drawHorizontalFill(const engine::FillDraw& fill, float amount);
  void drawRadialFill(const engine::FillDraw& fill, float amount);
  void applyTint(SDL_Texture* texture, engine::Color tint);
  void countFilled(const engine::PixelRect& dest);

  SDL_Renderer* renderer_;
  SdlRenderDeviceDef def_;
  TextureTable table_;
  FontSet fonts_;
  SpriteCache sprites_;
  TextCache texts_;
  std::uint64_t frame_ = 1;
  std::optional<engine::PixelRect> clip_;
  std::uint64_t pixelsFilled_ = 0;
  std::uint64_t pixelsFilledLastFrame_ = 0;
  std::vector<SdlDrawCall>* drawLog_ = nullptr;
};

}  // namespace petrun::platform
