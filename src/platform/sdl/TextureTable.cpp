/*
 * Uses slot indices as ids and refills the most recently freed slot before growing, so a removed
 * id can later name another texture.
 */
#include "platform/sdl/TextureTable.h"

namespace petrun::platform {

std::uint32_t TextureTable::add(SDL_Texture* texture, std::optional<engine::PixelRect> visible) {
  if (!freeIds_.empty()) {
    const std::uint32_t id = freeIds_.back();
    freeIds_.pop_back();
    textures_[id] = {texture, visible};
    return id;
  }
  textures_.push_back({texture, visible});
  return static_cast<std::uint32_t>(textures_.size() - 1);
}

void TextureTable::remove(std::uint32_t id) {
  // Stops an id from being queued for reuse twice.
  if (get(id) == nullptr) return;
  textures_[id] = {};
  freeIds_.push_back(id);
}

}  // namespace petrun::platform
