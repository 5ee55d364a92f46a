#pragma once

#include <cstdint>
#include <vector>

#include <SDL.h>

#include "engine/render/RenderTypes.h"

namespace petrun::platform {

/// Maps the small texture ids handed to the render pass to SDL textures.
///
/// Responsible for issuing ids (never 0) and reusing freed ones, and for each texture's visible
/// part (the smallest rectangle holding every pixel that is not fully transparent, in texture
/// pixels), which is all that drawing it needs to fill. It does not own the textures.
class TextureTable {
 public:
  /// `visible`: nullopt when the whole texture may show.
  std::uint32_t add(SDL_Texture* texture, std::optional<engine::PixelRect> visible = std::nullopt);
  void remove(std::uint32_t id);
  /// The texture of `id`; null for 0 or a removed id.
  SDL_Texture* get(std::uint32_t id) const {
    return id != 0 && id < textures_.size() ? textures_[id].texture : nullptr;
  }
  /// The visible part of a live id's texture; nullopt: all of it.
  const std::optional<engine::PixelRect>& visible(std::uint32_t id) const { return textures_[id].visible; }

 private:
  struct Slot {
    SDL_Texture* texture = nullptr;
    std::optional<engine::PixelRect> visible;
  };
  std::vector<Slot> textures_{Slot{}};
  std::vector<std::uint32_t> freeIds_;
};

}  // namespace petrun::platform
