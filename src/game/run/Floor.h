#pragma once

#include "engine/core/Component.h"

namespace petrun::game {

/// A raised floor piece of a platform layout.
///
/// Responsible for being present on 69 of 100 placements of its layout.
class Floor final : public engine::Component {
  PETRUN_COMPONENT(Floor)

 public:
  /// False: always present.
  bool randomVisibleFlag = true;

  void onEnable() override;
};

}  // namespace petrun::game
