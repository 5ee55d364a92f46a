/*
 * Turns the hero's position into the level meter and the miles readout while a run is live, and
 * opens the pause and results panels. start() measures the length of one level, update() places
 * the hero within the current one, and the signals connected in listenTo() drive the rest: the
 * meter effect, the results panel and the end of the power-up countdowns. An activated
 * PowerUpButton calls back into freezPowerupBtns(), which locks the buttons in play.
 */
#include "game/hud/GameplayUIManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/hud/PowerUpButton.h"
#include "game/run/GameStart.h"
#include "game/run/GameplayManager.h"
#include "game/run/PlatformManager.h"
#include "game/state/GameDataManager.h"
#include "game/state/MilesText.h"

namespace petrun::game {

namespace {

constexpr float kMeterSeconds = 1.0f;
constexpr float kSnailShowSeconds = 1.0f;

bool runIsLive() {
  const GameplayManager* manager = GameplayManager::instance();
  return manager != nullptr && manager->gameplayState;
}

}  // namespace

// meterAnimate() reads currentPlatformID itself when the signal arrives, so levelChanged has to
// fire after PlatformManager has taken on the new theme; fired earlier, the snail button would
// miss its level.
void GameplayUIManager::listenTo(GameplayManager& manager, PlatformManager& platforms) {
  runEnded_ = manager.runEnded.connect([this] { stopPowerUpCountdowns(); });
  gameOverDue_ = manager.gameOverDue.connect([this] { showGameoverPopup(); });
  levelChanged_ = platforms.levelChanged.connect([this] { meterAnimate(); });
}

void GameplayUIManager::onEnable() { GameDataManager::isGameplayActive = true; }

void GameplayUIManager::onDisable() { GameDataManager::isGameplayActive = false; }

void GameplayUIManager::start() {
  powerUpUsed = PowerUpCounts{};
  // Without a platform manager the width stays 0, and update() then keeps barValue at 0 instead of
  // dividing by zero.
  if (const PlatformManager* platforms = PlatformManager::instance()) {
    // One level is its regular platforms and the merge platform into the next environment.
    totalPlatformWidth = static_cast<float>(platforms->currentPlatformTotal + 1) * platforms->platformWidth;
  }
  // Missing player attributes count as the first hero, so barThumbMarlo is the fallback.
  const bool secondHero = GameDataManager::playerAttributes && GameDataManager::playerAttributes->selectedPlayer != 0;
  if (engine::GameObject* thumb = secondHero ? barThumbTavik : barThumbMarlo) thumb->setActive(true);
}

void GameplayUIManager::update() {
  const GameplayManager* manager = GameplayManager::instance();
  // This return also shuts off the pause keys below, not only the meter.
  if (manager == nullptr || !manager->gameplayState) return;
  const PlatformManager* platforms = PlatformManager::instance();
  const float env = platforms ? static_cast<float>(platforms->enviromentCount) : 0.0f;
  const float halfPlatform = platforms ? platforms->platformWidthHalf : 0.0f;
  // Example: 4 regular platforms of width 20 make w 100. With a half width of 10, environment 1
  // runs from 90 to 190, so a hero at x 115 gives barValue 0.25.
  const float w = totalPlatformWidth;
  // The start platform is centred on x 0, so the track begins half a platform to the left.
  const float levelStart = w * env - halfPlatform;
  totalCurrentPlatformWidth = w * (env + 1.0f) - halfPlatform;
  const float x = manager->heroTransform ? manager->heroTransform->position().x : 0.0f;
  barValue = w > 0.0f ? (x - levelStart) / (totalCurrentPlatformWidth - levelStart) : 0.0f;
  float fill = std::clamp(barValue, 0.0f, 1.0f);
  if (bar) {
    bar->setFillAmount(barValue);
    fill = bar->fillAmount();
  }
  // Fill 0 puts the marker at 30, 0.5 at 220 and 1 at 410.
  if (barThumb) barThumb->setAnchoredPosition({fill * kThumbTravel + kThumbStart, 0.0f});
  milesObs = std::max(0.0f, x / kUnitsPerMile);
  if (barTxt) {
    const GameStart* countdown = GameStart::instance();
    // During the start countdown only the text is held at zero; milesObs already follows the hero.
    const bool counting = countdown != nullptr && countdown->tick < GameStart::kStartTick;
    barTxt->setText(counting ? "0.00 mi" : formatMiles(milesObs));
  }
  const engine::Input& input = engine().input();
  if (input.keyPressed("Space")) {
    engine().log().info("space key was pressed");
    if (pausePopup) pausePopup->setActive(true);
  } else if (pauseKeyPressed() && pausePopup && !pausePopup->activeSelf()) {
    // The open panel answers these same keys itself, so they open it only while it is closed.
    pausePopup->setActive(true);
  }
}

bool GameplayUIManager::pauseKeyPressed() const {
  const engine::Input& input = engine().input();
  return input.keyPressed("Escape") || input.keyPressed(engine::Input::kControllerStart);
}

void GameplayUIManager::onApplicationFocus(bool focused) {
  if (!focused && runIsLive() && pausePopup) pausePopup->setActive(true);
}

void GameplayUIManager::showGameoverPopup() {
  if (gameoverPopup) gameoverPopup->setActive(true);
}

void GameplayUIManager::pauseBtnHandler() {
  if (pausePopup) pausePopup->setActive(true);
}

// The tapped button is locked along with the others. A snail button that is still hidden is passed
// over, so it appears unlocked when its theme arrives.
void GameplayUIManager::freezPowerupBtns() {
  if (magnetBtn) magnetBtn->freezActiveted();
  if (shieldBtn) shieldBtn->freezActiveted();
  if (snailBtn && snailBtn->gameObject().activeInHierarchy()) snailBtn->freezActiveted();
}

void GameplayUIManager::meterAnimate() {
  if (meterBar) {
    meterBar->transform().setLocalScale({0.0f, 0.0f});
    engine().tweens().scale(*meterBar, {1.0f, 1.0f}, kMeterSeconds).setEase(engine::Ease::easeOutElastic);
  }
  if (const PlatformManager* platforms = PlatformManager::instance(); platforms && platforms->currentPlatformID == kSnailTheme) {
    showSnailBtn();
  }
}

// A button already shown is left alone, so a later level with the snail theme does not replay the
// entrance.
void GameplayUIManager::showSnailBtn() {
  if (snailBtn == nullptr || snailBtn->gameObject().activeSelf()) return;
  engine::GameObject& button = snailBtn->gameObject();
  button.setActive(true);
  button.transform().setLocalScale({0.0f, 0.0f});
  engine().tweens()
      .scale(button, {PowerUpButton::kRestScale, PowerUpButton::kRestScale}, kSnailShowSeconds)
      .setEase(engine::Ease::easeOutElastic);
}

void GameplayUIManager::stopPowerUpCountdowns() {
  for (PowerUpButton* button : {magnetBtn, snailBtn, shieldBtn}) {
    if (button) button->stopCoroutineCountDown();
  }
}

}  // namespace petrun::game
