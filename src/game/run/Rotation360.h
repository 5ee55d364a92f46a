#pragma once

#include "engine/core/Component.h"

namespace petrun::game {

/// A spinning decoration.
///
/// Responsible for turning its object about z on every physics step.
class Rotation360 final : public engine::Component {
  PETRUN_COMPONENT(Rotation360)

 public:
  /// Degrees per second, counter-clockwise.
  int spinSpeed = 10;

  void fixedUpdate() override;
};

}  // namespace petrun::game
