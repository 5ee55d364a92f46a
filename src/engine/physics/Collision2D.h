#pragma once

#include "engine/core/Vec2.h"

namespace petrun::engine {

class Collider2D;
class GameObject;

/// A solid contact as one of its two objects sees it (delivered after the physics step).
struct Collision2D {
  /// The other object; its tag says what the contact means.
  GameObject& other;
  /// This object's collider and the other's.
  Collider2D& collider;
  Collider2D& otherCollider;
  /// Unit vector from the other object toward this one: the direction this one is pushed.
  Vec2 normal;
  /// A world point of the contact.
  Vec2 point;
  /// This object's velocity minus the other's, in metres per second, just after the step.
  Vec2 relativeVelocity;
};

}  // namespace petrun::engine
