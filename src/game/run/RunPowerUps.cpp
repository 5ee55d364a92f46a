/*
 * Zeroes the three counters kept in GameDataManager, which belong to no object of the run.
 */
#include "game/run/RunPowerUps.h"

#include "game/state/GameDataManager.h"

namespace petrun::game {

void clearRunPowerUps() {
  GameDataManager::localMagnet = 0;
  GameDataManager::localShield = 0;
  GameDataManager::localSnail = 0;
}

}  // namespace petrun::game
