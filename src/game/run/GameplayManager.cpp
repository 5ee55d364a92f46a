/*
 * Holds the run's shared state, which the hero, the triggers and the countdown read and change
 * through the singleton. Speed doubles as the freeze switch, while gameplayState tells whether the
 * run can still be played or lost.
 */
#include "game/run/GameplayManager.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/run/Hero.h"
#include "game/run/PlatformManager.h"
#include "game/state/GameDataManager.h"

namespace petrun::game {

void GameplayManager::awake() {
  SceneSingleton::awake();
  if (!GameDataManager::playerAttributes) GameDataManager::EnsureLoaded();
  registerInvokable("openGameOverPopup", [this] { openGameOverPopup(); });
}

void GameplayManager::start() {
  gameplayState = true;
  if (hero) heroTransform = &hero->transform();
  if (auto* sound = SoundManager::instance()) sound->playBgSound();
}

void GameplayManager::update() {
  // The opening count holds speed at 0, so it adds nothing to the duration.
  if (gameplayState && speed != 0) durationTime += time().deltaTime();
}

void GameplayManager::updateScore() {
  pointsObs += 1;
  if (scoreText) scoreText->setText(std::to_string(pointsObs));
}

float GameplayManager::currentSpeed() {
  const auto* manager = instance();
  return manager ? static_cast<float>(manager->speed) : 0.0f;
}

void GameplayManager::speedUpgrade() {
  // The limit is tested before the step is added, so the last step may carry the speed beyond it.
  if (speed >= speeds.upgradeStopsAt) return;
  const int changes = PlatformManager::instance() ? PlatformManager::instance()->enviromentCount : 0;
  speed += speeds.upgradeStep(changes);
}

void GameplayManager::activateSnail(bool on) {
  engine().log().info("activateSnail");
  if (on) {
    previousSpeed = speed;
    speed = speeds.snail;
    powerUpConsumCount += 1;
  } else {
    // Must follow a matching activation, which saved the speed restored here.
    speed = previousSpeed;
  }
}

void GameplayManager::showGameOverPanel(bool /*show*/) {
  // Hero calls this only while gameplayState is true; clearing that flag keeps a second hit from
  // ending the run again.
  speed = 0;
  gameplayState = false;
  runEnded.emit();
  invoke("openGameOverPopup", 1.0f);
}

void GameplayManager::openGameOverPopup() { gameOverDue.emit(); }

}  // namespace petrun::game
