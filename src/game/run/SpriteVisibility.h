#pragma once

#include "engine/core/Component.h"

namespace petrun::engine {
class SpriteRenderer;
}

namespace petrun::game {

/// Shows or hides its sprite once, by a scene switch.
class SpriteVisibility final : public engine::Component {
  PETRUN_COMPONENT(SpriteVisibility)

 public:
  bool visibility = true;
  engine::SpriteRenderer* sprite = nullptr;

  void start() override;
};

}  // namespace petrun::game
