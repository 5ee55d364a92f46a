#pragma once

#include "engine/core/Component.h"

namespace petrun::game {

/// One item layout of a platform.
///
/// Responsible for nothing but marking its object, so the layout's owner can find it.
class Chunks final : public engine::Component {
  PETRUN_COMPONENT(Chunks)
};

}  // namespace petrun::game
