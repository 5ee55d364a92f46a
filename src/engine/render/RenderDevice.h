#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/render/RenderTypes.h"

namespace petrun::engine {

/// The drawing surface a platform backend provides to the render pass.
///
/// Responsible for: turning sprite names and texts into cached textures of a given pixel size,
/// drawing quads and filled images into the frame, clipping, presenting the frame and saving it
/// as a PNG. All coordinates are screen pixels with the origin at the top left. Textures stay
/// valid at least until the next present(); a device may free textures that went unused for a
/// while, and hands out a fresh one when asked again.
class RenderDevice {
 public:
  virtual ~RenderDevice() = default;

  /// The size of the frame being drawn, in pixels.
  virtual PixelSize outputSize() const = 0;

  /// The sprite named `name` (a file stem in the sprite folders) rendered for drawing at about
  /// width x height pixels; the texture may be somewhat larger. None when the sprite is missing.
  virtual TextureInfo sprite(std::string_view name, int width, int height) = 0;
  /// The sprite's own size (an SVG's view box, a PNG's pixels); nullopt when missing.
  virtual std::optional<PixelSize> spriteNativeSize(std::string_view name) = 0;
  /// Starts making the sprite's texture for drawing at width x height pixels ahead of the frame
  /// that first asks for it (a device may make it over several frames, away from the frame
  /// loop); sprite() of that size gets it. A device without such a thing makes it when asked.
  virtual void prepareSprite(std::string_view /*name*/, int /*width*/, int /*height*/) {}
  /// `text` (UTF-8) rendered in `style`; none for an empty text.
  virtual TextureInfo text(std::string_view text, const TextStyle& style) = 0;
  /// The pixel size `text` would have in `style`, without making a texture.
  virtual PixelSize measureText(std::string_view text, const TextStyle& style) = 0;

  /// Starts a frame: clears it to `color` and drops any clip rectangle.
  virtual void beginFrame(Color color) = 0;
  /// Starts a frame whose opaque quads will cover every pixel: a device may leave out the clear.
  virtual void beginCoveredFrame() { beginFrame(Color::black()); }
  virtual void drawQuad(const QuadDraw& quad) = 0;
  virtual void drawFilled(const FillDraw& fill) = 0;
  /// Limits drawing to `rect` (screen pixels); nullopt draws everywhere.
  virtual void setClipRect(std::optional<PixelRect> rect) = 0;
  /// Saves the frame drawn so far (call before present) as a PNG. False (and logged) on failure.
  virtual bool screenshot(const std::filesystem::path& file) = 0;
  /// Shows the frame.
  virtual void present() = 0;
};

}  // namespace petrun::engine
