#include "game/run/CollitionSpeedTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "game/audio/SoundManager.h"
#include "game/run/GameplayManager.h"
#include "game/run/LevelBoard.h"
#include "game/run/PlatformManager.h"

namespace petrun::game {

void CollitionSpeedTrigger::onTriggerEnter(engine::Collider2D& other) {
  if (!other.gameObject().compareTag("hero")) return;
  const engine::GameObject& self = gameObject();
  if (self.compareTag("collitionChangeTrigger")) {
    auto* platforms = PlatformManager::instance();
    if (!platforms) return;
    platforms->changePlatformsParallax();
    platforms->enviromentCount += 1;
    if (levelBoard) levelBoard->updateBoard();
    if (auto* sound = SoundManager::instance()) sound->changeBgSound(platforms->currentPlatformID);
    platforms->levelChanged.emit();
  } else if (self.compareTag("collitionNormalTrigger")) {
    if (auto* manager = GameplayManager::instance()) manager->speedUpgrade();
  }
}

}  // namespace petrun::game
