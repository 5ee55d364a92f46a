#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Color.h"

namespace petrun::game {

/// Colours the sky behind the backgrounds to match the environment shown (on the camera's object).
class SkyTint final : public engine::Component {
  PETRUN_COMPONENT(SkyTint)

 public:
  /// By environment index 0..5.
  std::vector<engine::Color> colours;

  void update() override;
};

}  // namespace petrun::game
