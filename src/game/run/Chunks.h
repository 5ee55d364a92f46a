#pragma once

#include "engine/core/Component.h"

namespace petrun::game {

/// Marks an object as one item layout of a platform.
class Chunks final : public engine::Component {
  PETRUN_COMPONENT(Chunks)
};

}  // namespace petrun::game
