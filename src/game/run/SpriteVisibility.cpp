/*
 * Applies the flag once in start, preferring an assigned sprite, so changing visibility later has
 * no effect.
 */
#include "game/run/SpriteVisibility.h"

#include "engine/render/SpriteRenderer.h"

namespace petrun::game {

void SpriteVisibility::start() {
  if (!sprite) sprite = getComponent<engine::SpriteRenderer>();
  if (sprite) sprite->setVisible(visibility);
}

}  // namespace petrun::game
