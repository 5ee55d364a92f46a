/*
 * Sets the level sign from the platform manager's counter and current platform, leaving it
 * untouched while there is no manager.
 */
#include "game/run/LevelBoard.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/run/PlatformManager.h"

namespace petrun::game {

void LevelBoard::updateBoard() {
  auto* platforms = PlatformManager::instance();
  if (!platforms) return;
  if (txt) txt->setText("Level " + std::to_string(platforms->enviromentCount + 1));
  // All four are hidden first, so an ID outside 1 to 6 leaves no picture showing.
  for (engine::GameObject* picture : {snow, factory, wood, space}) {
    if (picture) picture->setActive(false);
  }
  engine::GameObject* shown = nullptr;
  switch (platforms->currentPlatformID) {
    case 1: shown = snow; break;
    case 2: case 3: case 4: shown = wood; break;
    case 5: shown = factory; break;
    case 6: shown = space; break;
    default: break;
  }
  if (shown) shown->setActive(true);
}

}  // namespace petrun::game
