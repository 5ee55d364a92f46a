/*
 * Launches the object this zone points at: start looks its body up early, and addForce activates
 * the object before pushing, with a second lookup if start found none.
 */
#include "game/run/MoveableCollition.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"

namespace petrun::game {

void MoveableCollition::start() {
  if (moveableObject) rigidbody2D = moveableObject->getComponent<engine::Rigidbody2D>();
}

void MoveableCollition::addForce(float force) {
  if (!moveableObject) return;
  moveableObject->setActive(true);
  if (!rigidbody2D) rigidbody2D = moveableObject->getComponent<engine::Rigidbody2D>();
  // The sign is flipped here, so a positive force pushes left: 300 becomes x = -300.
  if (rigidbody2D) rigidbody2D->addForce({-force, 0.0f});
}

}  // namespace petrun::game
