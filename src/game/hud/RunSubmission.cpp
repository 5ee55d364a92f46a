/*
 * Collects what the scene's managers know about the run and hands it to ProfileSync at most once
 * per GameplayManager, whose `resultJournaled` flag guards against repeats. A manager absent from
 * the scene leaves its figures at the defaults of RunFigures.
 */
#include "game/hud/RunSubmission.h"

#include <cmath>

#include "game/hud/GameplayUIManager.h"
#include "game/net/ProfileSync.h"
#include "game/run/GameplayManager.h"
#include "game/run/PlatformManager.h"
#include "game/state/GameDataManager.h"

namespace petrun::game {

RunFigures runFigures() {
  RunFigures run;
  if (const GameplayManager* manager = GameplayManager::instance()) {
    run.coins = manager->pointsObs;
    run.durationSeconds = std::floor(manager->durationTime);
  }
  if (const PlatformManager* platforms = PlatformManager::instance()) run.level = platforms->enviromentCount + 1;
  if (const GameplayUIManager* hud = GameplayUIManager::instance()) {
    run.miles = hud->getMiles();
    run.magnet = hud->powerUpUsed.magnet;
    run.snail = hud->powerUpUsed.snail;
    run.shield = hud->powerUpUsed.shield;
  }
  run.practice = GameDataManager::isPractice;
  return run;
}

std::string submitRunResult() {
  GameplayManager* manager = GameplayManager::instance();
  if (manager == nullptr || manager->resultJournaled) return "";
  if (GameDataManager::isGuest || GameDataManager::GetEmail().empty()) return "";
  const RunFigures run = runFigures();
  // The duration is already floored, so a practice run of 1.9 s counts as 1 and is dropped here.
  if (run.practice && run.durationSeconds <= 1.0f) return "";  // too short to be worth a log line
  // Set only past the checks above: a call they turn away can still be followed by one that
  // submits.
  manager->resultJournaled = true;
  return ProfileSync::SubmitRun(manager->runId, run);
}

}  // namespace petrun::game
