#pragma once

namespace petrun::game {

/// Empties the run's picked-up power-up pools (magnet, shield, snail): a run that is left or
/// restarted loses the bubbles picked up in it.
void clearRunPowerUps();

}  // namespace petrun::game
