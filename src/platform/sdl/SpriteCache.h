#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <SDL.h>

#include "engine/render/RenderTypes.h"
#include "platform/sdl/RasterCache.h"
#include "platform/sdl/RasterWorker.h"
#include "platform/sdl/SdlHandles.h"
#include "platform/sdl/TextureTable.h"

namespace petrun::engine {
class Log;
}

namespace petrun::platform {

/// Sprite textures by name and pixel size.
///
/// Responsible for finding "<name>.svg" (or ".png") in the sprite folders, rasterising an SVG once
/// per needed pixel size and keeping the result, making art ahead of the frame that draws it, and
/// freeing sizes that went unused. A texture of exactly the drawn size is drawn without scaling,
/// which the software renderer does several times faster; but a sprite whose size changes every
/// frame (a tween) would be rasterised every frame. So a sprite with no texture alive gets one of
/// exactly the asked size; another size is first served by a texture rounded up to a coarse ladder
/// (at most 1/8 larger, a handful of rasterisations over a whole tween), and gets its own exact
/// texture once it has been asked for in kSettleFrames frames in a row. A PNG has one texture for
/// every size.
///
/// Making ahead: prepare() queues a sprite at a size; one request at a time is rasterised on the
/// worker thread (an SVG parsed and drawn once) and uploaded kSliceRows rows a frame
/// (advancePreparation), so no frame pays for a whole large picture. A prepared texture is kept
/// until it is drawn or kPreparedFramesKept frames have passed. A large SVG texture asked for at a
/// new size while the sprite has another texture alive (a zoom, a size settling) is made the same
/// way, and the nearest texture alive serves meanwhile, scaled. A size asked for that is being made
/// is taken as soon as it is asked for (waiting for the worker if need be).
///
/// Given a raster cache, the rasterisations a frame had to wait for (the first frame's art of at
/// least kCachedPixels pixels, and every large picture later) are kept there and read back on later
/// starts instead of being rasterised again.
///
/// Memory: a new texture for a sprite frees that sprite's sizes drawn neither in this frame nor the
/// last (what a tween or a resized picture left behind), and a new large texture (a full-screen
/// picture) frees the other large ones that are not drawn any more: not drawn in this frame, and
/// in the last frame first drawn no later than the new one is asked for now (what comes later in
/// the drawing order is still to be drawn), and not prepared and waiting to be drawn. So the
/// loading screen's art goes once the next scene draws, and an environment's backgrounds once the
/// run draws the next one's. A sprite freed that way and drawn again within a second is never freed
/// early again. Everything else goes when unused for a while (evictUnusedBefore). Preparing holds
/// at most one picture's pixels beside its texture.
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
  /// Rows of a prepared texture uploaded in one frame.
  static constexpr int kSliceRows = 128;
  /// Frames a prepared texture not yet drawn is kept (a minute at 60 frames a second).
  static constexpr std::uint64_t kPreparedFramesKept = 3600;
  /// Frames after being freed early within which a sprite drawn again is kept from then on.
  static constexpr std::uint64_t kEarlyFreeRegretFrames = 60;

  /// `frame` (counting up from 1) marks the texture as used in that frame.
  engine::TextureInfo get(std::string_view name, int width, int height, std::uint64_t frame);
  std::optional<engine::PixelSize> nativeSize(std::string_view name);
  /// Queues the sprite to be made at width x height (as get() would make that size) unless it has
  /// that texture or it is queued already.
  void prepare(std::string_view name, int width, int height);
  /// Once per frame, after the frame `frame` is drawn: uploads the next slice of the texture being
  /// made, or takes the worker's next picture, or starts the next request.
  void advancePreparation(std::uint64_t frame);
  /// Requests queued or being made.
  std::size_t preparing() const;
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
 private:
  struct Sized {
    engine::PixelSize size;
    engine::TextureInfo texture;
    TexturePtr sdl;
    std::uint64_t lastUsed = 0;
    /// Where it was first asked for in that frame among the sprites asked for, counting from 1.
    std::uint32_t firstPlace = 0;
    /// Made ahead and not drawn yet: not freed before this frame.
    std::uint64_t keptUntil = 0;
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

  /// A size to be made on the worker; `standIn`: asked for by a draw that another texture serves.
  struct Request {
    Entry* entry = nullptr;
    engine::PixelSize size;
    bool standIn = false;
  };
  /// The texture being uploaded a slice a frame.
  struct Upload;

  Entry& entry(std::string_view name);
  void load(std::string_view name, Entry& e);
  /// `frame`: the frame asking (the first frame's large SVG rasterisations use the raster cache).
  Sized* rasterise(Entry& e, engine::PixelSize size, std::uint64_t frame);
  /// The surface of `e` at `size`, from the raster cache when it may and can serve it.
  SurfacePtr surfaceOf(Entry& e, engine::PixelSize size, bool cached);
  /// A texture of `e` at `size` made now, or the nearest one alive while the worker makes it.
  Sized* make(Entry& e, engine::PixelSize size, std::uint64_t frame);
  /// The texture of `e` at `size` if it is being made: finished now (waiting for the worker if
  /// need be); a request still queued is dropped (the caller makes it). Null when none.
  Sized* takePrepared(Entry& e, engine::PixelSize size, std::uint64_t frame);
  /// Queues `request` unless it is queued or being made; a stand-in goes first and replaces the
  /// sprite's earlier stand-in still queued.
  void request(Request request);
  bool making(const Entry& e, engine::PixelSize size) const;
  /// Uploads `rows` more rows of upload_, and adds its texture when the last is in.
  Sized* uploadRows(int rows, std::uint64_t frame);
  /// The texture of `e` whose size is closest to `size`; null when it has none.
  Sized* nearest(Entry& e, engine::PixelSize size);
  /// Adds a texture to `e`.
  Sized* add(Entry& e, engine::PixelSize size, TexturePtr texture, engine::TextureInfo info,
             std::optional<engine::PixelRect> visible);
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
  std::deque<Request> requests_;
  /// The request the worker is making, and the texture being uploaded.
  std::optional<Request> working_;
  std::unique_ptr<Upload> upload_;
  /// Declared last: stopped before the entries whose bytes it reads go.
  RasterWorker worker_;
};

}  // namespace petrun::platform
