/*
 * Collects the pictures one environment needs, from its background's sprites and the ground's
 * names, and hands each to the preparer with its drawn size.
 */
#include "game/run/EnvironmentArt.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpritePreparer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/run/GroundSkin.h"

namespace petrun::game {

void EnvironmentArt::prepare(int environment) {
  auto* preparer = engine().services().find<engine::SpritePreparer>();
  if (preparer == nullptr || environment < 0) return;
  const auto index = static_cast<std::size_t>(environment);
  // An index past the list, or an empty slot, skips only the background; the ground is still
  // tried.
  if (index < backgrounds.size() && backgrounds[index] != nullptr) {
    for (const engine::SpriteRenderer* tile : backgrounds[index]->getComponentsInChildren<engine::SpriteRenderer>(true)) {
      preparer->prepare(tile->sprite(), tile->size(), restingOrthographicSize);
    }
  }
  if (ground != nullptr) {
    for (const auto& [tiles, sprite] : {std::pair{&ground->groundTiles, ground->groundSprite(environment)},
                                        std::pair{&ground->stripTiles, ground->stripSprite(environment)}}) {
      // The first tile's size stands for the whole strip, and an unknown environment yields an
      // empty name and is skipped.
      if (!tiles->empty() && !sprite.empty()) preparer->prepare(sprite, tiles->front()->size(), restingOrthographicSize);
    }
  }
}

}  // namespace petrun::game
