/*
 * Moves one of the two strips forward each time the hero passes another strip length.
 */
#include "game/run/GroundTextureManager.h"

#include "engine/core/GameObject.h"
#include "game/run/GameplayManager.h"

namespace petrun::game {

void GroundTextureManager::update() {
  auto* manager = GameplayManager::instance();
  if (manager && manager->heroTransform) step(manager->heroTransform->position().x);
}

void GroundTextureManager::step(float heroX) {
  const double width = platformWidth;
  // With width 24.3, passing x 17.36 sends groundTexture1 to 48.6, and passing 41.66 sends
  // groundTexture2 to 72.9.
  if (!(width / 1.4 + width * count < heroX)) return;
  count += 1;
  engine::GameObject* strip = count % 2 == 1 ? groundTexture1 : groundTexture2;
  if (strip) strip->transform().setLocalPosition({static_cast<float>(width * (count + 1)), 0.0f});
}

}  // namespace petrun::game
