/*
 * Toggles the sprite renderer looked up in start; while r is null, show and hide do nothing.
 */
#include "game/run/Shadow.h"

#include "engine/render/SpriteRenderer.h"

namespace petrun::game {

void Shadow::start() { r = getComponent<engine::SpriteRenderer>(); }

void Shadow::show() {
  if (r) r->setVisible(true);
}

void Shadow::hide() {
  if (r) r->setVisible(false);
}

}  // namespace petrun::game
