#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <SDL.h>

#include "engine/render/RenderTypes.h"
#include "platform/sdl/RasterCache.h"
#include "platform/sdl/SdlHandles.h"
#include "platform/sdl/TextureTable.h"

namespace petrun::engine {
class Log;
}

namespace petrun::platform {

/// Sprite textures by name and pixel size.
///
/// Responsible for finding "<name>.svg" (or ".png") in the sprite folders, rasterising an SVG once
/// per needed pixel size and keeping the result, and freeing sizes that went unused. A texture of
/// exactly the drawn size is drawn without scaling, which the software renderer does several times
/// faster; but a sprite whose size changes every frame (a tween) would be rasterised every frame.
/// So a sprite with no texture alive gets one of exactly the asked size; another size is first
/// served by a texture rounded up to a coarse ladder (at most 1/8 larger, a handful of
/// rasterisations over a whole tween), and gets its own exact texture once it has been asked for
/// in kSettleFrames frames in a row. A PNG has one texture for every size. Given a raster cache,
/// the large SVG rasterisations of the first frame (a loading screen's art) are kept there and
/// read back on later starts instead of being rasterised again.
///
/// Memory: a new texture for a sprite frees that sprite's sizes drawn neither in this frame nor the
/// last (what a tween or a resized picture left behind), and a new large texture (a full-screen
/// picture) frees the other large ones that are not drawn any more: not drawn in this frame, and
/// in the last frame first drawn no later than the new one is asked for now (what comes later in
/// the drawing order is still to be drawn). So the loading screen's art goes once the next scene
/// draws, and an environment's backgrounds once the run draws the next one's. A sprite freed that
/// way and drawn again within a second is never freed early again. Everything else goes when
/// unused for a while (evictUnusedBefore). A large SVG texture is rasterised a band of
/// kBandRows rows at a time straight into the texture, so making it does not hold a second
/// full-size copy of its pixels.
class SpriteCache {
 public:
  /// `rasters`: where the first frame's large rasterisations are kept; none when empty.
  SpriteCache(SDL_Renderer* renderer, TextureTable& table, std::vector<std::filesystem::path> folders,
              engine::Log* log, std::optional<RasterCache> rasters = std::nullopt);
  ~SpriteCache();
  SpriteCache(const SpriteCache&) = delete;
  SpriteCache& operator=(const SpriteCache&) = delete;

  /// Frames in a row a size is asked for before it gets a texture of its own.
  static constexpr int kSettleFrames = 8;
  /// The first frame's rasterisations of at least this many pixels go to the raster cache.
  static constexpr int kCachedPixels = 64 * 64;
  /// Bytes from which a texture counts as large (a 512 x 512 picture).
  static constexpr std::size_t kLargeBytes = std::size_t{1} << 20;
  /// Rows of a large texture rasterised at a time.
  static constexpr int kBandRows = 128;
  /// Frames after being freed early within which a sprite drawn again is kept from then on.
  static constexpr std::uint64_t kEarlyFreeRegretFrames = 60;

  /// `frame` (counting up from 1) marks the texture as used in that frame.
  engine::TextureInfo get(std::string_view name, int width, int height, std::uint64_t frame);
  std::optional<engine::PixelSize> nativeSize(std::string_view name);
  /// Frees the sized textures last used before `oldestFrameKept`.
  void evictUnusedBefore(std::uint64_t oldestFrameKept);
  /// Textures alive, of every sprite and size.
  std::size_t textureCount() const;

  /// The rasterised size for a requested size: rounded up to steps of 1/8 of its power of two.
  static int ladderSize(int pixels);
  /// The smallest rectangle of the surface holding every pixel that is not fully transparent
  /// (empty when there is none); nullopt for surfaces without alpha.
  static std::optional<engine::PixelRect> visiblePart(SDL_Surface& surface);
  /// The longest run of rows [first, second) in which every pixel is fully opaque; {0, 0} when
  /// there is none or the surface has no alpha channel to read.
  static std::pair<int, int> opaqueRows(SDL_Surface& surface);
  /// The size an SVG's root element states in plain pixels (width and height attributes), read
  /// without rasterising it; nullopt when it states none or uses other units.
  static std::optional<engine::PixelSize> svgStatedSize(std::string_view svg);
  /// Rows [top, top + rows) of the SVG rasterised at `size` (as IMG_LoadSizedSVG_RW would make
  /// the whole picture: aspect kept, so the picture's width may be smaller than asked), for an SVG
  /// whose stated size equals its viewBox; null for another SVG or when it cannot be read.
  static SurfacePtr rasteriseRows(std::string_view svg, engine::PixelSize size, int top, int rows);
  /// The pixel size IMG_LoadSizedSVG_RW gives an SVG of `stated` size asked for at `size`.
  static engine::PixelSize fittedSize(engine::PixelSize stated, engine::PixelSize size);

 private:
  struct Sized {
    engine::PixelSize size;
    engine::TextureInfo texture;
    TexturePtr sdl;
    std::uint64_t lastUsed = 0;
    /// Where it was first asked for in that frame among the sprites asked for, counting from 1.
    std::uint32_t firstPlace = 0;
  };
  // A size asked for that has no exact texture yet.
  struct Candidate {
    engine::PixelSize size;
    std::uint64_t lastFrame = 0;
    int frames = 0;  // consecutive frames it was asked for
  };
  struct Entry {
    bool missing = false;
    bool svg = false;
    std::string bytes;                  // the file's content
    engine::PixelSize native;
    std::vector<Sized> sizes;
    std::vector<Candidate> candidates;
    /// Frame at which a large texture of it was last freed early; 0: never.
    std::uint64_t freedEarly = 0;
    /// Drawn again soon after being freed early: its large textures wait for the idle eviction.
    bool keepLarge = false;
  };
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  Entry& entry(std::string_view name);
  void load(std::string_view name, Entry& e);
  /// `frame`: the frame asking (the first frame's large SVG rasterisations use the raster cache).
  Sized* rasterise(Entry& e, engine::PixelSize size, std::uint64_t frame);
  /// The surface of `e` at `size`, from the raster cache when it may and can serve it.
  SurfacePtr surfaceOf(Entry& e, engine::PixelSize size, bool cached);
  /// A large SVG's texture made band by band, with its visible part and its longest run of
  /// opaque rows; null texture when the SVG cannot be banded (the caller rasterises it whole).
  TexturePtr rasteriseInBands(const Entry& e, engine::PixelSize size, std::optional<engine::PixelRect>& visible,
                              engine::PixelSize& made, std::pair<int, int>& opaque);
  /// Frees what a new texture of `size` for `e` in `frame` makes unneeded (see the class note).
  void makeRoom(Entry& e, engine::PixelSize size, std::uint64_t frame);
  Sized* cached(Entry& e, engine::PixelSize size);
  /// Whether `size` has now been asked for in kSettleFrames consecutive frames.
  bool settled(Entry& e, engine::PixelSize size, std::uint64_t frame);

  SDL_Renderer* renderer_;
  TextureTable& table_;
  std::vector<std::filesystem::path> folders_;
  engine::Log* log_;
  std::optional<RasterCache> rasters_;
  /// Counts the sprites asked for in a frame.
  std::uint64_t placeFrame_ = 0;
  std::uint32_t place_ = 0;
  std::unordered_map<std::string, Entry, NameHash, std::equal_to<>> entries_;
};

}  // namespace petrun::platform
