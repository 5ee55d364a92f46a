#pragma once

#include "engine/core/Component.h"

namespace petrun::engine {
class Transform;
}

namespace petrun::game {

/// A two-layer background that drifts its layers left at their own speeds (world units per
/// second) while the run moves. Superseded in the run by the parallax background; kept for
/// scenes that want a simple backdrop.
class Background final : public engine::Component {
  PETRUN_COMPONENT(Background)

 public:
  engine::Transform* layer1 = nullptr;
  engine::Transform* layer2 = nullptr;
  float layer1Speed = 6.0f;
  float layer2Speed = 1.0f;

  void update() override;
};

}  // namespace petrun::game
