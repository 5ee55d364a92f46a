/*
 * Holds the run still while the count is shown, then releases it. The start step either leaves for
 * the menu or freezes the speed, spends the life and schedules a repeating tick. That tick
 * advances the label and, on its last call, cancels itself, restores the speed and hides the
 * countdown.
 */
#include "game/run/GameStart.h"

#include "engine/core/Engine.h"
#include "engine/render/SpriteAnimator.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/net/ProfileSync.h"
#include "game/run/CameraManager.h"
#include "game/run/GameplayManager.h"
#include "game/run/RunPowerUps.h"
#include "game/run/Hero.h"
#include "game/state/GameDataManager.h"

namespace petrun::game {

void GameStart::awake() {
  SceneSingleton::awake();
  registerInvokable("countdownTick", [this] { countdownTick(); });
}

void GameStart::start() {
  // Tested before anything is spent or frozen, so a run without a life never reaches SpendLife.
  if (!GameDataManager::isPractice && GameDataManager::GetLives() == 0) {
    returnToMenuWithoutLife();
    return;
  }
  showTick(std::to_string(tick));
  if (auto* manager = GameplayManager::instance()) manager->speed = 0;
  if (auto* rig = CameraManager::instance()) rig->shakeCamera(false);
  if (auto* hero = Hero::instance(); hero && hero->animator) hero->animator->setBool("isIdle", true);
  if (!GameDataManager::isPractice) {
    if (const GameplayManager* manager = GameplayManager::instance()) ProfileSync::SpendLife(manager->runId);
  }
  startCounting();
}

void GameStart::returnToMenuWithoutLife() {
  GameDataManager::showAutoLivePopup = true;
  time().setTimeScale(1.0f);
  if (auto* sound = SoundManager::instance()) sound->playBubblePopSound2();
  clearRunPowerUps();
  // The destination is stored before the Loader scene is requested, as the loader is only a stop
  // on the way.
  GameDataManager::SceneToLoad = "MainMenu";
  engine().scenes().loadScene("Loader");
}

void GameStart::startCounting() { invokeRepeating("countdownTick", kStepSeconds, kStepSeconds); }

// "1" is shown by start, so "2" comes after 1 s, "3" after 2 s, "GO" after 3 s, and the run moves
// after 4 s, when tick reaches 5.
void GameStart::countdownTick() {
  tick += 1;
  if (tick <= 3) {
    showTick(std::to_string(tick));
  } else if (tick == 4) {
    showTick("GO");
  } else {
    cancelInvoke("countdownTick");
    if (auto* hero = Hero::instance(); hero && hero->animator) hero->animator->setBool("isIdle", false);
    if (auto* manager = GameplayManager::instance()) manager->speed = manager->initialSpeed;
    gameObject().setActive(false);
  }
}

void GameStart::showTick(const std::string& text) {
  if (txt == nullptr) return;
  txt->setText(text);
  engine::GameObject& label = txt->gameObject();
  label.transform().setLocalScale({0.0f, 0.0f});
  // Growing takes half a step, so each label reaches full size before the next one replaces it.
  engine().tweens().scale(label, {1.0f, 1.0f}, 0.5f);
}

}  // namespace petrun::game
