#pragma once

#include "engine/core/Component.h"

namespace petrun::engine {
class GameObject;
class Rigidbody2D;
}  // namespace petrun::engine

namespace petrun::game {

/// The zone in front of a rolling obstacle.
///
/// Responsible for launching the rolling obstacle towards the hero when he reaches the zone.
class MoveableCollition final : public engine::Component {
  PETRUN_COMPONENT(MoveableCollition)

 public:
  engine::GameObject* moveableObject = nullptr;
  engine::Rigidbody2D* rigidbody2D = nullptr;

  void start() override;
  /// Shows the rolling obstacle and pushes it left with `force` newtons for one physics step.
  void addForce(float force);
};

}  // namespace petrun::game
