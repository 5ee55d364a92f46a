#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Color.h"

namespace petrun::game {

/// The sky behind the backgrounds (on the camera's object).
///
/// Responsible for colouring the sky to match the environment shown.
class SkyTint final : public engine::Component {
  PETRUN_COMPONENT(SkyTint)

 public:
  /// By environment index 0..5.
  std::vector<engine::Color> colours;

  void update() override;
};

}  // namespace petrun::game
