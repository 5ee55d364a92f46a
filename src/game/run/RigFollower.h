#pragma once

#include "engine/core/Component.h"

namespace petrun::engine {
class Rigidbody2D;
class Transform;
}  // namespace petrun::engine

namespace petrun::game {

/// Keeps the hero's body in step with the camera rig: before every physics step its horizontal
/// velocity becomes the run speed plus a correction that pulls it back to its place on the rig.
/// Vertical motion is left to the physics.
class RigFollower final : public engine::Component {
  PETRUN_COMPONENT(RigFollower)

 public:
  engine::Transform* rig = nullptr;
  /// The hero's place relative to the rig's x, world units.
  float offsetX = -5.0f;
  /// Per second: how fast a lag behind the place is made up.
  float catchUpRate = 4.0f;

  void awake() override;
  void fixedUpdate() override;

 private:
  engine::Rigidbody2D* body_ = nullptr;
};

}  // namespace petrun::game
