#pragma once

#include "engine/core/Component.h"

namespace petrun::engine {
class Rigidbody2D;
class Transform;
}  // namespace petrun::engine

namespace petrun::game {

/// Keeps the hero's body in step with the camera rig.
///
/// Responsible for the body's horizontal velocity: before every physics step it becomes the run
/// speed plus a correction that pulls it back to its place on the rig. Vertical motion is left to
/// the physics.
///
/// Two flat boxes side by side (the grounds of two platforms) can catch a sliding box on the
/// corner where they meet. A body that was sent forward but did not move, while it neither rises
/// nor falls, is lifted by `seamLift` so it slides over the seam and settles again.
class RigFollower final : public engine::Component {
  PETRUN_COMPONENT(RigFollower)

 public:
  engine::Transform* rig = nullptr;
  /// The hero's place relative to the rig's x, world units.
  float offsetX = -5.0f;
  /// Per second: how fast a lag behind the place is made up.
  float catchUpRate = 4.0f;
  /// Metres.
  float seamLift = 0.03f;

  void awake() override;
  void fixedUpdate() override;

 private:
  bool caughtOnSeam() const;

  engine::Rigidbody2D* body_ = nullptr;
  float sentSpeed_ = 0.0f;
};

}  // namespace petrun::game
