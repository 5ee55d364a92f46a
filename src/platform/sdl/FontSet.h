#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <tuple>

#include <SDL_ttf.h>

namespace petrun::platform {

/// The UI font files: Comfortaa (Debian's fonts-comfortaa) when installed, else DejaVu Sans.
struct FontFiles {
  std::filesystem::path regular;
  std::filesystem::path bold;
  /// The first installed pair; empty paths when neither is installed.
  static FontFiles findInstalled();
};

/// Open TrueType fonts by pixel size, weight and outline thickness.
///
/// Responsible for opening each needed (size, bold, outline) combination when it is first asked for,
/// and closing it again once it has gone unused for a while (each open font holds its glyph cache
/// and shaping state, a few hundred kilobytes; texts already rendered do not need their font).
class FontSet {
 public:
  explicit FontSet(FontFiles files) : files_(std::move(files)) {}
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  /// Null when the font file cannot be opened. The font stays valid until the next closeUnused().
  TTF_Font* font(int pixelSize, bool bold, int outline);
  const FontFiles& files() const { return files_; }
  /// Ends a period of use: closes the fonts not asked for in this period nor the `periodsKept`
  /// before it. Called between frames, about once a second.
  void closeUnused(int periodsKept);
  /// Fonts open now.
  std::size_t openCount() const { return fonts_.size(); }

 private:
  struct Open {
    TTF_Font* font = nullptr;
    std::uint64_t lastPeriod = 0;
  };
  FontFiles files_;
  std::map<std::tuple<int, bool, int>, Open> fonts_;
  std::uint64_t period_ = 0;
};

}  // namespace petrun::platform
