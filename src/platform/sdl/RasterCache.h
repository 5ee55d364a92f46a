#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include <SDL.h>

#include "engine/render/RenderTypes.h"
#include "platform/sdl/SdlHandles.h"

namespace petrun::platform {

/// Rasterised SVG sprites kept in a folder, so a later start shows its first frame's art
/// without rasterising it again.
///
/// Responsible for storing a rasterisation under a key made of the SVG's content, the asked
/// pixel size and the rasteriser's version, and for handing it back only when its file is whole
/// and matches that key: a damaged, truncated, foreign or stale file is never used (the next
/// store replaces it). A file is written to a temporary and renamed into place; the folder keeps
/// the kMaxFiles most recently written ones.
class RasterCache {
 public:
  explicit RasterCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

  static constexpr std::size_t kMaxFiles = 16;

  /// The kept rasterisation of `svg` asked for at `size`; null when there is none that is sound.
  SurfacePtr load(std::string_view svg, engine::PixelSize size) const;
  /// Keeps `surface` (32 bits a pixel, as the rasteriser makes it) as `svg` rasterised at
  /// `size`. False when it cannot be written; the cache is then simply not used.
  bool store(std::string_view svg, engine::PixelSize size, SDL_Surface& surface) const;
  /// Where `svg` at `size` is kept.
  std::filesystem::path fileFor(std::string_view svg, engine::PixelSize size) const;

 private:
  /// Removes the oldest files beyond kMaxFiles.
  void trim() const;

  std::filesystem::path folder_;
};

}  // namespace petrun::platform
