/*
 * Sets the body's x velocity on each physics step, after a seam check that compares the velocity
 * the body has now with the speed sent on the previous step.
 */
#include "game/run/RigFollower.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/run/GameplayManager.h"

namespace petrun::game {

void RigFollower::awake() { body_ = getComponent<engine::Rigidbody2D>(); }

void RigFollower::fixedUpdate() {
  if (!body_ || !rig || !body_->simulated()) return;
  const float speed = GameplayManager::currentSpeed();
  if (caughtOnSeam()) transform().translate({0.0f, seamLift});
  const float lag = rig->position().x + offsetX - transform().position().x;
  // At run speed 10 and rate 4, a body 0.5 units behind is sent at 12; one that is ahead has a
  // negative lag and slows down.
  sentSpeed_ = speed + lag * catchUpRate;
  body_->setVelocity({sentSpeed_, body_->velocity().y});
}

bool RigFollower::caughtOnSeam() const {
  const engine::Vec2 velocity = body_->velocity();
  // sentSpeed_ starts at 0, so the first step cannot count as caught.
  return sentSpeed_ > 1.0f && velocity.x < sentSpeed_ * 0.5f && std::abs(velocity.y) < 0.05f;
}

}  // namespace petrun::game
