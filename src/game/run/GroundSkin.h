#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace petrun::engine {
class SpriteRenderer;
}

namespace petrun::game {

/// The ground strips' looks.
///
/// Responsible for dressing the ground strips in the pictures of the environment the run is in.
class GroundSkin final : public engine::Component {
  PETRUN_COMPONENT(GroundSkin)

 public:
  /// Sprite prefixes by environment index 0..5.
  std::vector<std::string> looks;
  std::vector<engine::SpriteRenderer*> groundTiles;
  std::vector<engine::SpriteRenderer*> stripTiles;

  void awake() override;
  void update() override;
  void apply(int environment);
  /// The ground's and the strip's picture in `environment`; empty for an unknown one.
  std::string groundSprite(int environment) const;
  std::string stripSprite(int environment) const;

 private:
  std::vector<std::string> groundNames_;
  std::vector<std::string> stripNames_;
  int applied_ = -1;
};

}  // namespace petrun::game
