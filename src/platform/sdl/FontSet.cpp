#include "platform/sdl/FontSet.h"

#include <system_error>

namespace petrun::platform {

FontFiles FontFiles::findInstalled() {
  const std::filesystem::path fonts = "/usr/share/fonts/truetype";
  const FontFiles candidates[] = {
      {fonts / "comfortaa" / "Comfortaa-Regular.ttf", fonts / "comfortaa" / "Comfortaa-Bold.ttf"},
      {fonts / "dejavu" / "DejaVuSans.ttf", fonts / "dejavu" / "DejaVuSans-Bold.ttf"},
  };
  for (const auto& c : candidates) {
    std::error_code ignored;
    if (std::filesystem::exists(c.regular, ignored)) {
      return {c.regular, std::filesystem::exists(c.bold, ignored) ? c.bold : c.regular};
    }
  }
  return {};
}

FontSet::~FontSet() {
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
}

TTF_Font* FontSet::font(int pixelSize, bool bold, int outline) {
  const auto key = std::make_tuple(pixelSize, bold, outline);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* font = TTF_OpenFont((bold ? files_.bold : files_.regular).c_str(), pixelSize);
  if (font != nullptr) {
    TTF_SetFontOutline(font, outline);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  }
  fonts_[key] = font;
  return font;
}

}  // namespace petrun::platform
