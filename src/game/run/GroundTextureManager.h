#pragma once

#include "engine/core/Component.h"

namespace petrun::engine {
class GameObject;
}

namespace petrun::game {

/// The two ground strips under the run.
///
/// Responsible for leapfrogging them ahead of the hero, each placed two strip lengths ahead of the
/// strip the hero is on. Strips are centred on their position.
class GroundTextureManager final : public engine::Component {
  PETRUN_COMPONENT(GroundTextureManager)

 public:
  engine::GameObject* groundTexture1 = nullptr;
  engine::GameObject* groundTexture2 = nullptr;
  int count = 0;
  /// Length of one strip, world units.
  float platformWidth = 24.3f;

  void update() override;
  void step(float heroX);
};

}  // namespace petrun::game
