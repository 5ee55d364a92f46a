/*
 * Plays a springy sideways shake on objects that carry the component.
 */
#include "game/menu/Shake.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

namespace petrun::game {

void Shake::awake() { restX_ = transform().localPosition().x; }

void Shake::play() {
  engine::Tweens& tweens = engine().tweens();
  tweens.cancel(gameObject());
  // Measured from the resting x, not the current one: with rest at 100, a second shake begun at
  // 112 starts from 130, not 142.
  transform().setLocalPosition({restX_ + kDistance, transform().localPosition().y});
  tweens.moveLocalX(gameObject(), restX_, kSeconds).setEase(engine::Ease::easeOutElastic);
}

void shake(engine::GameObject* object) {
  if (object == nullptr) return;
  if (Shake* motion = object->getComponent<Shake>()) motion->play();
}

}  // namespace petrun::game
