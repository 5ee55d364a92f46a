/*
 * Scrolls up to two layers left by speed times frame time, standing still without a gameplay
 * manager or while its speed is 0.
 */
#include "game/run/Background.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/run/GameplayManager.h"

namespace petrun::game {

void Background::update() {
  const auto* manager = GameplayManager::instance();
  if (!manager || manager->speed == 0) return;
  const float dt = time().deltaTime();
  if (layer1) layer1->translate({-layer1Speed * dt, 0.0f});
  if (layer2) layer2->translate({-layer2Speed * dt, 0.0f});
}

}  // namespace petrun::game
