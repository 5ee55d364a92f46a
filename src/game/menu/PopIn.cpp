/*
 * Springs a panel to full size with the engine's tweens; a start scale above 1 makes it shrink
 * into place.
 */
#include "game/menu/PopIn.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

namespace petrun::game {

void popIn(engine::GameObject& panel, engine::Vec2 from) {
  engine::Tweens& tweens = panel.engine().tweens();
  tweens.cancel(panel);
  panel.transform().setLocalScale(from);
  tweens.scale(panel, engine::Vec2::one(), kPopInSeconds).setEase(engine::Ease::easeOutBack);
}

}  // namespace petrun::game
