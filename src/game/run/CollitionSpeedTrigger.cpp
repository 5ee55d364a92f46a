/*
 * Passes the hero's entry into a zone on to the run's managers: a speed step to GameplayManager,
 * or an environment change through PlatformManager to the board, the sound and the listeners.
 */
#include "game/run/CollitionSpeedTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "game/audio/SoundManager.h"
#include "game/run/GameplayManager.h"
#include "game/run/LevelBoard.h"
#include "game/run/PlatformManager.h"
#include "game/run/RunTags.h"

namespace petrun::game {

std::string_view CollitionSpeedTrigger::tagOf(Kind kind) {
  switch (kind) {
    case Kind::Normal: return run_tags::kNormalTrigger;
    case Kind::Change: return run_tags::kChangeTrigger;
    case Kind::Fast: break;
  }
  return run_tags::kFastTrigger;
}

void CollitionSpeedTrigger::onTriggerEnter(engine::Collider2D& other) {
  if (!other.gameObject().compareTag(run_tags::kHero)) return;
  switch (kind) {
    case Kind::Change: {
      auto* platforms = PlatformManager::instance();
      if (!platforms) return;
      // The switch and the count come first and levelChanged last, so its listeners run after the
      // board and the sound were told. Without a PlatformManager none of this happens.
      platforms->changePlatformsParallax();
      platforms->enviromentCount += 1;
      if (levelBoard) levelBoard->updateBoard();
      if (auto* sound = SoundManager::instance()) sound->changeBgSound(platforms->currentPlatformID);
      platforms->levelChanged.emit();
      return;
    }
    case Kind::Normal:
      if (auto* manager = GameplayManager::instance()) manager->speedUpgrade();
      return;
    case Kind::Fast: return;
  }
}

}  // namespace petrun::game
