#pragma once

#include "engine/core/Component.h"

namespace petrun::engine {
class SpriteRenderer;
}

namespace petrun::game {

/// The hero's ground shadow.
///
/// Responsible for showing it on landing on the ground and hiding it while the pointer is held.
class Shadow final : public engine::Component {
  PETRUN_COMPONENT(Shadow)

 public:
  engine::SpriteRenderer* r = nullptr;

  void start() override;
  void show();
  void hide();
};

}  // namespace petrun::game
