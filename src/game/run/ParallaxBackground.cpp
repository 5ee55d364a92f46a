/*
 * Advances each layer's offset by speed, factor and time, wraps it, and lays the tiles out again
 * from the result.
 */
#include "game/run/ParallaxBackground.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace petrun::game {

void ParallaxBackground::update() { scroll(time().deltaTime()); }

void ParallaxBackground::scroll(float seconds) {
  for (Layer& layer : layers) {
    const float half = layer.width * 0.5f;
    // The half width added here and taken off below keeps the offset in -width/2..width/2: at
    // width 20, 11 becomes 21, then 1, then -9. fmod keeps the sign, so a negative remainder gets
    // one width added.
    layer.offset = std::fmod(layer.offset + scrollSpeed_ * layer.factor * seconds + half, layer.width);
    if (layer.offset < 0.0f) layer.offset += layer.width;
    layer.offset -= half;
    // Three tiles of width 20 at offset 0 start at -20, followed by 0 and 20.
    const float first = layer.offset - layer.width * static_cast<float>(layer.tiles.size() - 1) * 0.5f;
    for (std::size_t k = 0; k < layer.tiles.size(); ++k) {
      engine::Transform& tile = layer.tiles[k]->transform();
      tile.setLocalPosition({first + layer.width * static_cast<float>(k), tile.localPosition().y});
    }
  }
}

}  // namespace petrun::game
