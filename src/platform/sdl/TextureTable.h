#pragma once

#include <cstdint>
#include <vector>

#include <SDL.h>

namespace petrun::platform {

/// Maps the small texture ids handed to the render pass to SDL textures.
///
/// Responsible for issuing ids (never 0) and reusing freed ones; it does not own the textures.
class TextureTable {
 public:
  std::uint32_t add(SDL_Texture* texture);
  void remove(std::uint32_t id);
  /// The texture of `id`; null for 0 or a removed id.
  SDL_Texture* get(std::uint32_t id) const {
    return id != 0 && id < textures_.size() ? textures_[id] : nullptr;
  }

 private:
  std::vector<SDL_Texture*> textures_{nullptr};
  std::vector<std::uint32_t> freeIds_;
};

}  // namespace petrun::platform
