#pragma once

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
/// Responsible for opening each needed (size, bold, outline) combination once and closing them all.
class FontSet {
 public:
  explicit FontSet(FontFiles files) : files_(std::move(files)) {}
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  /// Null when the font file cannot be opened.
  TTF_Font* font(int pixelSize, bool bold, int outline);
  const FontFiles& files() const { return files_; }

 private:
  FontFiles files_;
  std::map<std::tuple<int, bool, int>, TTF_Font*> fonts_;
};

}  // namespace petrun::platform
