#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "engine/render/CoverBands.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SpritePreparer.h"
#include "engine/ui/CanvasPainter.h"

namespace petrun::engine {

class Camera;
class Canvas;
class Engine;
class Log;
class SpriteRenderer;

/// The render pass: draws the active and the persistent scene into a render device.
///
/// Responsible for one frame's picture: clear to the main camera's background, the world's
/// sprites through that camera (by sorting order, then scene order; sprites off the screen are
/// skipped, and so are sprites hidden behind a later opaque one, and the rows of a sprite that the
/// opaque bands of later ones cover across its width; when opaque sprites cover the whole screen
/// it is not cleared), then the UI canvases on top, a requested screenshot, and presenting the frame.
/// The app owns it and calls draw() once after each engine frame. In steady state it allocates
/// nothing: its lists keep their capacity from frame to frame. As the sprite preparer it asks the
/// device for sprites at the pixel size a draw through such a camera would ask for.
class RenderSystem final : public SpritePreparer {
 public:
  explicit RenderSystem(RenderDevice& device, Log* log = nullptr) : device_(device), painter_(device, log), log_(log) {}

  void draw(Engine& engine);
  void prepare(std::string_view sprite, Vec2 worldSize, float orthographicSize) override;
  /// The next draw() saves its frame to `file` (PNG) before presenting it.
  void requestScreenshot(std::filesystem::path file) { screenshot_ = std::move(file); }
  /// Whether the last requested screenshot was written.
  bool lastScreenshotSaved() const { return lastScreenshotSaved_; }

  /// Sprites drawn in the last frame (after culling and leaving out hidden ones).
  int spritesDrawn() const { return spritesDrawn_; }

 private:
  struct SpriteItem {
    SpriteRenderer* sprite;
    int order;
    int sequence;
    /// Where it lands this frame; `shown` false when it is culled or has nothing to draw.
    QuadDraw quad;
    bool shown = false;
    /// Drawn without blending, unrotated, with its texture: hides whatever its rectangle covers.
    bool covers = false;
  };
  void collect(Engine& engine);
  void place(SpriteItem& item, const Camera& camera, PixelSize screen);
  /// Whether the covering quads leave no pixel of the screen to the clear.
  bool screenCovered(PixelSize screen);
  /// Whether a covering quad drawn after `index` hides it completely.
  bool hiddenByLater(std::size_t index) const;
  /// Back to front: leaves out the sprites later ones hide and marks the rows the opaque bands of
  /// later ones cover (QuadDraw::shownRows).
  void hideCovered(PixelSize screen);
  /// The screen pixels a placed quad is sure to fill opaquely: its texture's opaque rows (all of
  /// them for an opaque quad) less a pixel's sampling slack; empty when there are none.
  static PixelRect opaqueBand(const QuadDraw& quad);

  RenderDevice& device_;
  CanvasPainter painter_;
  Log* log_;
  std::vector<SpriteItem> sprites_;
  std::vector<Canvas*> canvases_;
  /// Indices of this frame's covering sprites, in drawing order, and their spans across the screen.
  std::vector<std::size_t> covering_;
  std::vector<std::pair<float, float>> spans_;
  CoverBands bands_;
  Camera* camera_ = nullptr;
  std::optional<std::filesystem::path> screenshot_;
  bool lastScreenshotSaved_ = false;
  int spritesDrawn_ = 0;
};

}  // namespace petrun::engine
