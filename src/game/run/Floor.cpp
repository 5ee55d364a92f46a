/*
 * Draws again at each enabling and deactivates its own object on 0 to 30.
 */
#include "game/run/Floor.h"

#include "engine/core/Engine.h"

namespace petrun::game {

void Floor::onEnable() {
  if (randomVisibleFlag && engine().random().range(0, 100) <= 30) gameObject().setActive(false);
}

}  // namespace petrun::game
