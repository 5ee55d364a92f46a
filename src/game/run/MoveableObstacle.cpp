#include "game/run/MoveableObstacle.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"

namespace petrun::game {

void MoveableObstacle::awake() {
  defaultX = transform().localPosition().x;
  if (!rigidbody2D) rigidbody2D = getComponent<engine::Rigidbody2D>();
}

void MoveableObstacle::update() {
  if (!snowBallTrigger || transform().localPosition().x > snowBallTrigger->localPosition().x) return;
  transform().setLocalPosition({defaultX, transform().localPosition().y});
  if (rigidbody2D) rigidbody2D->setVelocity({0.0f, 0.0f});
  gameObject().setActive(false);
}

}  // namespace petrun::game
