#include "platform/sdl/TextureTable.h"

namespace petrun::platform {

std::uint32_t TextureTable::add(SDL_Texture* texture) {
  if (!freeIds_.empty()) {
    const std::uint32_t id = freeIds_.back();
    freeIds_.pop_back();
    textures_[id] = texture;
    return id;
  }
  textures_.push_back(texture);
  return static_cast<std::uint32_t>(textures_.size() - 1);
}

void TextureTable::remove(std::uint32_t id) {
  if (get(id) == nullptr) return;
  textures_[id] = nullptr;
  freeIds_.push_back(id);
}

}  // namespace petrun::platform
