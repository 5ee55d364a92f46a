/*
 * Adds spinSpeed times the step time to the angle, and fmod keeps it within one turn: 365 becomes
 * 5.
 */
#include "game/run/Rotation360.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace petrun::game {

void Rotation360::fixedUpdate() {
  const float degrees = transform().rotationDegrees() + time().deltaTime() * static_cast<float>(spinSpeed);
  transform().setRotationDegrees(std::fmod(degrees, 360.0f));
}

}  // namespace petrun::game
