/*
 * Clears the contact flag on each enable, then hides the object again on draws up to 20.
 */
#include "game/run/Obstacle.h"

#include "engine/core/Engine.h"

namespace petrun::game {

void Obstacle::onEnable() {
  iscollided = false;
  if (randomVisibleFlag && engine().random().range(0, 100) <= 20) gameObject().setActive(false);
}

}  // namespace petrun::game
