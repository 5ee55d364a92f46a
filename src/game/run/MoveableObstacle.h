#pragma once

#include "engine/core/Component.h"

namespace petrun::engine {
class Rigidbody2D;
class Transform;
}  // namespace petrun::engine

namespace petrun::game {

/// A rolling obstacle.
///
/// Responsible for putting itself back at its start, at rest and hidden (or, when it waits in
/// sight, shown), once it has rolled to its end marker, ready for the next pass, and for turning
/// its picture as far as it has rolled.
class MoveableObstacle final : public engine::Component {
  PETRUN_COMPONENT(MoveableObstacle)

 public:
  engine::Rigidbody2D* rigidbody2D = nullptr;
  /// Local x when created.
  float defaultX = 0.0f;
  /// Where the roll ends (a sibling marker).
  engine::Transform* snowBallTrigger = nullptr;
  /// Stays shown at its start when put back.
  bool waitsInSight = false;
  /// Turned as a wheel of `radius` metres rolling along the ground; may stay null.
  engine::Transform* picture = nullptr;
  float radius = 0.5f;

  void awake() override;
  void update() override;
};

}  // namespace petrun::game
