#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include <SDL.h>

#include "engine/render/RenderTypes.h"
#include "platform/sdl/FontSet.h"
#include "platform/sdl/SdlHandles.h"
#include "platform/sdl/TextureTable.h"

namespace petrun::platform {

/// Text textures by (text, style).
///
/// Responsible for rendering a text once with SDL_ttf (blended, wrapped when asked, with its
/// outline or drop shadow baked in) and keeping the texture while it is drawn. Texts that change
/// every frame (counters, timers) would leave old entries behind: a new text frees the texts of
/// the same style drawn neither in this frame nor the last, and the rest go once unused for a while.
class TextCache {
 public:
  TextCache(SDL_Renderer* renderer, TextureTable& table, FontSet& fonts) : renderer_(renderer), table_(table), fonts_(fonts) {}
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  engine::TextureInfo get(std::string_view text, const engine::TextStyle& style, std::uint64_t frame);
  engine::PixelSize measure(std::string_view text, const engine::TextStyle& style);
  void evictUnusedBefore(std::uint64_t oldestFrameKept);
  std::size_t size() const { return entries_.size(); }

 private:
  struct Key {
    std::string text;
    engine::TextStyle style;
  };
  struct KeyView {
    std::string_view text;
    const engine::TextStyle& style;
  };
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(const Key& k) const { return hash(k.text, k.style); }
    std::size_t operator()(const KeyView& k) const { return hash(k.text, k.style); }
    static std::size_t hash(std::string_view text, const engine::TextStyle& s);
  };
  struct Equal {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const { return a.text == b.text && a.style == b.style; }
  };
  struct Entry {
    engine::TextureInfo texture;
    TexturePtr sdl;
    std::uint64_t lastUsed = 0;
  };

  SurfacePtr render(std::string_view text, const engine::TextStyle& style);
  SurfacePtr renderPlain(TTF_Font* font, const std::string& text, engine::Color color, const engine::TextStyle& style);

  SDL_Renderer* renderer_;
  TextureTable& table_;
  FontSet& fonts_;
  std::unordered_map<Key, Entry, Hash, Equal> entries_;
};

}  // namespace petrun::platform
