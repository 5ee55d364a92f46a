#pragma once

#include <cstdint>
#include <optional>

#include "engine/render/Color.h"

namespace petrun::engine {

/// A rectangle in pixels: x, y is the top-left corner, y grows downwards (screen convention).
struct PixelRect {
  float x = 0.0f;
  float y = 0.0f;
  float w = 0.0f;
  float h = 0.0f;

  float right() const { return x + w; }
  float bottom() const { return y + h; }
  bool contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
  bool overlaps(const PixelRect& o) const { return x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom(); }
  /// The overlap of both rectangles; empty (w or h 0) when they do not overlap.
  PixelRect intersection(const PixelRect& o) const;
  bool operator==(const PixelRect&) const = default;
};

struct PixelSize {
  int width = 0;
  int height = 0;
  bool operator==(const PixelSize&) const = default;
};

/// Screen rows from `top` to `bottom` (pixels, y down).
struct RowSpan {
  float top = 0.0f;
  float bottom = 0.0f;
  bool operator==(const RowSpan&) const = default;
};

/// A texture owned by a RenderDevice. id 0 means "none" (missing sprite, empty text).
struct TextureInfo {
  std::uint32_t id = 0;
  int width = 0;
  int height = 0;
  /// Texture rows [opaqueTop, opaqueBottom) are fully opaque in every pixel (a layer's ground):
  /// drawn unrotated at full alpha, they hide whatever lies under them. Equal when there are none.
  int opaqueTop = 0;
  int opaqueBottom = 0;
  explicit operator bool() const { return id != 0; }
};

/// One textured (or, with no texture, solid) quad.
struct QuadDraw {
  TextureInfo texture;                 ///< none: a solid rectangle in `tint`
  PixelRect dest;                      ///< screen pixels
  std::optional<PixelRect> source;     ///< texture pixels; the whole texture when empty
  Color tint = Color::white();         ///< multiplies the texture's colour and alpha
  float rotationDegrees = 0.0f;        ///< clockwise on screen, about the centre of `dest`
  bool flipX = false;
  bool flipY = false;
  /// The texture has no transparent pixels: drawn without blending, which is much cheaper
  /// for full-screen backgrounds.
  bool opaque = false;
  /// Screen rows [top, bottom) outside which later opaque quads hide this one; a device need not
  /// fill the rows outside it. Empty: every row shows.
  std::optional<RowSpan> shownRows;
};

enum class FillMethod { Horizontal, Radial360 };

/// Where a fill starts: Horizontal fills grow from the left or right edge; Radial360 fills
/// sweep from the top (12 o'clock), clockwise or counter-clockwise.
enum class FillOrigin { Left, Right, Top };

/// A partly drawn ("filled") image: amount 1 draws all of it, 0 nothing.
struct FillDraw {
  TextureInfo texture;                 ///< none: a solid shape in `tint`
  PixelRect dest;
  Color tint = Color::white();
  FillMethod method = FillMethod::Horizontal;
  FillOrigin origin = FillOrigin::Left;
  bool clockwise = true;               ///< Radial360 only
  float amount = 1.0f;                 ///< 0..1, clamped
};

enum class TextEffect { None, Outline, Shadow };
enum class TextLineAlign { Left, Center, Right };

/// How a text is turned into a texture. Every field is part of the text cache key.
struct TextStyle {
  int pixelSize = 32;                  ///< font size in screen pixels
  Color color = Color::white();
  bool bold = false;
  TextEffect effect = TextEffect::None;
  Color effectColor = Color::black();
  int effectPixels = 2;                ///< outline thickness or shadow offset, screen pixels
  int wrapWidth = 0;                   ///< wrap lines longer than this many pixels; 0 never wraps
  TextLineAlign lineAlign = TextLineAlign::Left;  ///< alignment of wrapped lines inside the texture
  bool operator==(const TextStyle&) const = default;
};

}  // namespace petrun::engine
