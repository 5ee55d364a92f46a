#pragma once

#include "engine/core/Component.h"

namespace petrun::game {

/// Starts the menu theme when the menu scene starts (the run starts its own music).
class MenuMusic final : public engine::Component {
  PETRUN_COMPONENT(MenuMusic)

 public:
  void start() override;
};

}  // namespace petrun::game
