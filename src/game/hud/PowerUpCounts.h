#pragma once

#include <cstdint>

namespace petrun::game {

/// One count per power-up kind: the HUD's activations in a run and the run report's "powerups".
struct PowerUpCounts {
  int32_t magnet = 0;
  int32_t snail = 0;
  int32_t shield = 0;
};

}  // namespace petrun::game
