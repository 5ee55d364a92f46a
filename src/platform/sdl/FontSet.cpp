/*
 * Opens fonts on demand and closes those left idle. Each request stamps its font with the current
 * period, and closeUnused() compares the stamps before it starts the next period.
 */
#include "platform/sdl/FontSet.h"

#include <system_error>

namespace petrun::platform {

FontFiles FontFiles::findInstalled() {
  const std::filesystem::path fonts = "/usr/share/fonts/truetype";
  const FontFiles candidates[] = {
      {fonts / "comfortaa" / "Comfortaa-Regular.ttf", fonts / "comfortaa" / "Comfortaa-Bold.ttf"},
      {fonts / "dejavu" / "DejaVuSans.ttf", fonts / "dejavu" / "DejaVuSans-Bold.ttf"},
  };
  // Only the regular file decides whether a family counts as installed; a missing bold file is
  // replaced by the regular one.
  for (const auto& c : candidates) {
    std::error_code ignored;
    if (std::filesystem::exists(c.regular, ignored)) {
      return {c.regular, std::filesystem::exists(c.bold, ignored) ? c.bold : c.regular};
    }
  }
  return {};
}

FontSet::~FontSet() {
  for (auto& [key, open] : fonts_) {
    if (open.font != nullptr) TTF_CloseFont(open.font);
  }
}

TTF_Font* FontSet::font(int pixelSize, bool bold, int outline) {
  const auto key = std::make_tuple(pixelSize, bold, outline);
  if (auto it = fonts_.find(key); it != fonts_.end()) {
    it->second.lastPeriod = period_;
    return it->second.font;
  }
  TTF_Font* font = TTF_OpenFont((bold ? files_.bold : files_.regular).c_str(), pixelSize);
  if (font != nullptr) {
    TTF_SetFontOutline(font, outline);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  }
  // A failed open is stored as null too, so repeated requests do not go back to the disk while the
  // entry lasts.
  fonts_[key] = {font, period_};
  return font;
}

void FontSet::closeUnused(int periodsKept) {
  std::erase_if(fonts_, [&](auto& entry) {
    // In period 5 with periodsKept 2, a font last used in period 3 stays (3 + 2 >= 5) and one from
    // period 2 is closed.
    if (entry.second.lastPeriod + static_cast<std::uint64_t>(periodsKept) >= period_) return false;
    if (entry.second.font != nullptr) TTF_CloseFont(entry.second.font);
    return true;
  });
  ++period_;
}

}  // namespace petrun::platform
