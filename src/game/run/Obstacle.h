#pragma once

#include "engine/core/Component.h"

namespace petrun::game {

/// A static obstacle.
///
/// Responsible for being present on 79 of 100 placements of its layout. Its children carry the
/// deadly body zone ("collision") and the top the hero bounces on ("topCollision").
class Obstacle final : public engine::Component {
  PETRUN_COMPONENT(Obstacle)

 public:
  /// Set by the hero's first contact; the obstacle is harmless for the rest of this placement.
  bool iscollided = false;
  /// False: always present.
  bool randomVisibleFlag = true;

  void onEnable() override;
};

}  // namespace petrun::game
