#include "game/run/RigFollower.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/run/GameplayManager.h"

namespace petrun::game {

void RigFollower::awake() { body_ = getComponent<engine::Rigidbody2D>(); }

void RigFollower::fixedUpdate() {
  if (!body_ || !rig || !body_->simulated()) return;
  const auto* manager = GameplayManager::instance();
  const float speed = manager ? static_cast<float>(manager->speed) : 0.0f;
  const float lag = rig->position().x + offsetX - transform().position().x;
  body_->setVelocity({speed + lag * catchUpRate, body_->velocity().y});
}

}  // namespace petrun::game
