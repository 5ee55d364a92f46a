/*
 * Compares its local x with the marker's every frame and returns to the x stored in awake once it
 * is level with or left of it.
 */
#include "game/run/MoveableObstacle.h"

#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"

namespace petrun::game {

void MoveableObstacle::awake() {
  defaultX = transform().localPosition().x;
  if (!rigidbody2D) rigidbody2D = getComponent<engine::Rigidbody2D>();
}

void MoveableObstacle::update() {
  const float x = transform().localPosition().x;
  // Distance over radius gives radians: 1 m rolled left at radius 0.5 is 2 rad, about 114.6
  // degrees. A zero radius is skipped, since it would divide by zero.
  if (picture && radius > 0.0f) picture->setRotationDegrees((defaultX - x) / radius * 180.0f / std::numbers::pi_v<float>);
  if (!snowBallTrigger || x > snowBallTrigger->localPosition().x) return;
  transform().setLocalPosition({defaultX, transform().localPosition().y});
  if (rigidbody2D) rigidbody2D->setVelocity({0.0f, 0.0f});
  if (picture) picture->setRotationDegrees(0.0f);
  if (!waitsInSight) gameObject().setActive(false);
}

}  // namespace petrun::game
