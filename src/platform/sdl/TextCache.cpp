/*
 * Turns a text and its style into a texture once and hands the same one back on later frames.
 * get() looks the pair up and, on a miss, drops stale texts of that style, renders through
 * render() and renderPlain(), and registers the new texture with the table under an id. Each entry
 * holds its texture while the table only borrows the pointer, so an id is removed from the table
 * before its entry goes.
 */
#include "platform/sdl/TextCache.h"

#include <functional>

namespace petrun::platform {
namespace {

SDL_Color sdlColor(engine::Color c) {
  return {static_cast<Uint8>(engine::Color::byte(c.r)), static_cast<Uint8>(engine::Color::byte(c.g)),
          static_cast<Uint8>(engine::Color::byte(c.b)), static_cast<Uint8>(engine::Color::byte(c.a))};
}

int ttfAlign(engine::TextLineAlign align) {
  switch (align) {
    case engine::TextLineAlign::Center: return TTF_WRAPPED_ALIGN_CENTER;
    case engine::TextLineAlign::Right: return TTF_WRAPPED_ALIGN_RIGHT;
    case engine::TextLineAlign::Left: break;
  }
  return TTF_WRAPPED_ALIGN_LEFT;
}

SurfacePtr blankSurface(int w, int h) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (s) SDL_FillRect(s.get(), nullptr, 0);
  return s;
}

void blitBlended(SDL_Surface* src, SDL_Surface* dst, int x, int y) {
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
  SDL_Rect at{x, y, src->w, src->h};
  SDL_BlitSurface(src, nullptr, dst, &at);
}

}  // namespace

// Key and KeyView both hash through here, so get() can look up a borrowed text without copying it
// into a string. The mixing depends on order, so the same numbers in different fields normally
// hash apart.
std::size_t TextCache::Hash::hash(std::string_view text, const engine::TextStyle& s) {
  std::size_t h = std::hash<std::string_view>{}(text);
  auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(static_cast<std::size_t>(s.pixelSize));
  mix(s.color.packed());
  mix(s.bold ? 1 : 0);
  mix(static_cast<std::size_t>(s.effect));
  mix(s.effectColor.packed());
  mix(static_cast<std::size_t>(s.effectPixels));
  mix(static_cast<std::size_t>(s.wrapWidth));
  mix(static_cast<std::size_t>(s.lineAlign));
  return h;
}

TextCache::~TextCache() {
  for (auto& [key, e] : entries_) table_.remove(e.texture.id);
}

engine::TextureInfo TextCache::get(std::string_view text, const engine::TextStyle& style, std::uint64_t frame) {
  if (text.empty() || style.pixelSize <= 0) return {};
  auto it = entries_.find(KeyView{text, style});
  if (it == entries_.end()) {
    // A label whose text changes (a counter) leaves its earlier texts behind: they go now.
    std::erase_if(entries_, [&](const auto& old) {
      // Asked in frame 100, a text last drawn in 99 stays and one from 98 goes. Adding to lastUsed
      // rather than subtracting from frame keeps a frame of 0 from wrapping round.
      if (!(old.first.style == style) || old.second.lastUsed + 1 >= frame) return false;
      table_.remove(old.second.texture.id);
      return true;
    });
    Entry entry;
    if (SurfacePtr surface = render(text, style)) {
      entry.sdl.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    }
    // When rendering or the upload fails, the entry is still stored with a default texture, so the
    // text is not rendered again each frame while it stays in use.
    if (entry.sdl) {
      SDL_SetTextureBlendMode(entry.sdl.get(), SDL_BLENDMODE_BLEND);
      int w = 0, h = 0;
      SDL_QueryTexture(entry.sdl.get(), nullptr, nullptr, &w, &h);
      entry.texture = {table_.add(entry.sdl.get()), w, h};
    }
    it = entries_.emplace(Key{std::string(text), style}, std::move(entry)).first;
  }
  it->second.lastUsed = frame;
  return it->second.texture;
}

// Gives the size on one line, with neither wrapping nor the room an outline or shadow adds. Empty
// text still has the font's height, and a missing font gives 0 x 0.
engine::PixelSize TextCache::measure(std::string_view text, const engine::TextStyle& style) {
  TTF_Font* font = fonts_.font(style.pixelSize, style.bold, 0);
  if (font == nullptr || text.empty()) return {0, font ? TTF_FontHeight(font) : 0};
  int w = 0, h = 0;
  TTF_SizeUTF8(font, std::string(text).c_str(), &w, &h);
  return {w, h};
}

void TextCache::evictUnusedBefore(std::uint64_t oldestFrameKept) {
  std::erase_if(entries_, [&](const auto& item) {
    if (item.second.lastUsed >= oldestFrameKept) return false;
    table_.remove(item.second.texture.id);
    return true;
  });
}

SurfacePtr TextCache::renderPlain(TTF_Font* font, const std::string& text, engine::Color color,
                                  const engine::TextStyle& style) {
  // The alignment is a setting of the font, which is fetched without regard to it, so it is set
  // before each rendering. A wrap width of 0 breaks lines only at newlines.
  TTF_SetFontWrappedAlign(font, ttfAlign(style.lineAlign));
  return SurfacePtr(TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), sdlColor(color),
                                                   static_cast<Uint32>(std::max(0, style.wrapWidth))));
}

SurfacePtr TextCache::render(std::string_view view, const engine::TextStyle& style) {
  const std::string text(view);
  TTF_Font* font = fonts_.font(style.pixelSize, style.bold, 0);
  if (font == nullptr) return nullptr;
  SurfacePtr plain = renderPlain(font, text, style.color, style);
  const int n = std::max(0, style.effectPixels);
  if (!plain || style.effect == engine::TextEffect::None || n == 0) return plain;

  if (style.effect == engine::TextEffect::Outline) {
    TTF_Font* outlineFont = fonts_.font(style.pixelSize, style.bold, n);
    SurfacePtr outline = outlineFont ? renderPlain(outlineFont, text, style.effectColor, style) : nullptr;
    if (!outline) return plain;
    // With plain text of 50 x 20 and n = 2 the canvas is at least 54 x 24, and the text lands at
    // (2, 2), inside the outline's border.
    SurfacePtr out = blankSurface(std::max(outline->w, plain->w + 2 * n), std::max(outline->h, plain->h + 2 * n));
    if (!out) return plain;
    blitBlended(outline.get(), out.get(), 0, 0);
    blitBlended(plain.get(), out.get(), n, n);
    return out;
  }
  SurfacePtr shadow = renderPlain(font, text, style.effectColor, style);
  SurfacePtr out = blankSurface(plain->w + n, plain->h + n);
  if (!shadow || !out) return plain;
  blitBlended(shadow.get(), out.get(), n, n);
  blitBlended(plain.get(), out.get(), 0, 0);
  return out;
}

}  // namespace petrun::platform
