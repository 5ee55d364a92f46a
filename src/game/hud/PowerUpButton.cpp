/*
 * Spends a power-up on a tap, runs its effect and keeps the button locked afterwards. A tap goes
 * through onTap() to activate(), which checks, spends, switches the effect on and has
 * GameplayUIManager lock the buttons through freezActiveted(). update() then advances both
 * countdowns, and endEffect() undoes what activate() switched on. The stored count decides whether
 * a tap is accepted, so whoever changes the pool has to refresh it through updateUI().
 */
#include "game/hud/PowerUpButton.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/hud/GameplayUIManager.h"
#include "game/net/ProfileSync.h"
#include "game/run/GameplayManager.h"
#include "game/run/Hero.h"
#include "game/state/GameDataManager.h"

namespace petrun::game {

namespace {

constexpr float kShakeOffset = 30.0f;
constexpr float kShakeSeconds = 0.7f;
constexpr float kPopScale = 0.7f;
constexpr float kPopSeconds = 1.0f;

// The index is a Kind cast to int, so this order has to match the enum, as does the used array in
// activate().
const std::string& kindName(int kind) {
  const std::string* names[] = {&GameDataManager::Magnet, &GameDataManager::Snail, &GameDataManager::Shield};
  return *names[kind];
}

SoundManager* sound() { return SoundManager::instance(); }

}  // namespace

// Example: 2 picked up and 3 in the inventory show as 5 in a live run and 2 in practice.
int PowerUpButton::shownCount(const std::string& kind) {
  const int pool = GameDataManager::GetRunPowerUpCount(kind);
  return GameDataManager::isPractice ? pool : GameDataManager::GetInventoryCount(kind) + pool;
}

void PowerUpButton::start() {
  // Read before any shake has moved the button, so both tweens can return to the true resting
  // place.
  restX_ = transform().localPosition().x;
  updateUI(shownCount(buttonName));
  if (freezProgressImage) freezProgressImage->gameObject().setActive(false);
}

void PowerUpButton::onTap() {
  if (buttonName == GameDataManager::Magnet) magnetActivate();
  if (buttonName == GameDataManager::Snail) snailActivate();
  if (buttonName == GameDataManager::Shield) shildActivate();
}

void PowerUpButton::updateUI(int newCount) {
  count = newCount;
  if (countTxt) countTxt->setText(std::to_string(count));
}

void PowerUpButton::activate(Kind kind) {
  // The refusals come before any change, so a refused tap costs nothing. A locked button ignores
  // the tap silently; only an empty one shakes.
  if (isFreez) return;
  if (count <= 0) {
    shakeButton();
    return;
  }
  GameplayManager* manager = GameplayManager::instance();
  // A reference, so setting flag further down marks the member of the chosen kind, which
  // endEffect() later looks for.
  bool& flag = kind == Kind::Magnet ? magnetActivateFlag : kind == Kind::Snail ? snailActivateFlag : shieldActivateFlag;
  if (manager == nullptr || !manager->gameplayState || flag) return;
  const std::string& name = kindName(static_cast<int>(kind));
  if (GameplayUIManager* hud = GameplayUIManager::instance()) {
    int* used[] = {&hud->powerUpUsed.magnet, &hud->powerUpUsed.snail, &hud->powerUpUsed.shield};
    *used[static_cast<int>(kind)] += 1;
    // This locks the tapped button too; the lock outlasts the effect, 25 s against 10 s.
    hud->freezPowerupBtns();
  }
  if (SoundManager* s = sound()) {
    if (kind == Kind::Magnet) s->playMagnetActivateSound();
    if (kind == Kind::Snail) s->bgSoundSpeedSlow(true);
    if (kind == Kind::Shield) s->playBubbleActivateSound();
  }
  popButton();
  flag = true;
  // The run's picked-up pool is spent first; only a live run reaches the inventory, and that use
  // is journaled at once, so it stays spent whatever becomes of the run.
  if (GameDataManager::GetRunPowerUpCount(name) > 0) {
    GameDataManager::AddRunPowerUp(-1, name);
  } else {
    ProfileSync::UsePowerUp(name, manager->runId);
  }
  effectRunning_ = true;
  effectElapsed_ = 0.0f;
  if (fillGreen) {
    fillGreen->gameObject().setActive(true);
    fillGreen->setFillAmount(1.0f);
  }
  if (fillBlack) fillBlack->gameObject().setActive(true);
  switchEffect(kind, true);
  // Counted after the spending, so the number shown already lacks the one just taken from the
  // pool.
  updateUI(shownCount(name));
}

// Snail acts on the whole run through GameplayManager, while magnet and shield belong to the hero.
// A missing target is skipped.
void PowerUpButton::switchEffect(Kind kind, bool on) {
  if (kind == Kind::Snail) {
    if (auto* manager = GameplayManager::instance()) manager->activateSnail(on);
    return;
  }
  Hero* hero = Hero::instance();
  if (hero == nullptr) return;
  if (kind == Kind::Magnet) hero->activateMagnet(on);
  if (kind == Kind::Shield) hero->activateShield(on);
}

void PowerUpButton::update() {
  const float dt = time().deltaTime();
  if (effectRunning_) {
    // Capped at the full length so the fill ends at exactly 0 after a long frame; 4 s in, it
    // stands at 0.6.
    effectElapsed_ = std::min(kEffectSeconds, effectElapsed_ + dt);
    if (fillGreen) fillGreen->setFillAmount(1.0f - effectElapsed_ / kEffectSeconds);
    if (effectElapsed_ >= kEffectSeconds) endEffect();
  }
  // Several entries can run at once: a snail button that appears during a lock-out is itself
  // unlocked, and tapping it locks the others again. With entries 10 s apart, the first reaches 25
  // while the newest is at 15, so the button unlocks with the image at 0.4.
  if (!freezes_.empty()) {
    for (float& elapsed : freezes_) elapsed = std::min(kFreezeSeconds, elapsed + dt);
    // The newest lock-out drains the image; the oldest one ends the lock.
    if (freezProgressImage) freezProgressImage->setFillAmount(1.0f - freezes_.back() / kFreezeSeconds);
    if (freezes_.front() >= kFreezeSeconds) {
      isFreez = false;
      freezes_.erase(freezes_.begin());
    }
  }
}

// Goes by the flags, not by buttonName, so whatever kind was activated through this button is
// switched off. Clearing the flag is what allows that kind to be used again.
void PowerUpButton::endEffect() {
  effectRunning_ = false;
  if (fillGreen) fillGreen->gameObject().setActive(false);
  if (fillBlack) fillBlack->gameObject().setActive(false);
  SoundManager* s = sound();
  if (magnetActivateFlag) {
    magnetActivateFlag = false;
    switchEffect(Kind::Magnet, false);
    if (s) s->playMagnetDeactivateSound();
  }
  if (snailActivateFlag) {
    snailActivateFlag = false;
    switchEffect(Kind::Snail, false);
    if (s) s->bgSoundSpeedSlow(false);
  }
  if (shieldActivateFlag) {
    shieldActivateFlag = false;
    switchEffect(Kind::Shield, false);
    if (s) s->playBubbleDeactivateSound();
  }
}

void PowerUpButton::freezActiveted() {
  isFreez = true;
  if (freezProgressImage) {
    freezProgressImage->gameObject().setActive(true);
    freezProgressImage->setFillAmount(1.0f);
  }
  // Appended at the back, which keeps freezes_ ordered from oldest to newest as update() expects.
  freezes_.push_back(0.0f);
}

// Skips endEffect() on purpose of the run's end: flags, fills and isFreez keep their values, and
// update() finds nothing left to advance.
void PowerUpButton::stopCoroutineCountDown() {
  effectRunning_ = false;
  freezes_.clear();
}

// Starts 30 to the right of restX_ and springs back. Measuring from restX_ and not from the
// current x keeps repeated taps from pushing the button along, and the scale is reset because the
// cancelled tween may have been a pop.
void PowerUpButton::shakeButton() {
  engine::Tweens& tweens = engine().tweens();
  tweens.cancel(gameObject());
  transform().setLocalPosition({restX_ + kShakeOffset, transform().localPosition().y});
  transform().setLocalScale({kRestScale, kRestScale});
  tweens.moveLocalX(gameObject(), restX_, kShakeSeconds).setEase(engine::Ease::easeOutElastic);
}

// The x is reset for the same reason in reverse: a cancelled shake could leave the button off its
// place. The scale falls from 0.7 to the resting 0.5.
void PowerUpButton::popButton() {
  engine::Tweens& tweens = engine().tweens();
  tweens.cancel(gameObject());
  transform().setLocalPosition({restX_, transform().localPosition().y});
  transform().setLocalScale({kPopScale, kPopScale});
  tweens.scale(gameObject(), {kRestScale, kRestScale}, kPopSeconds).setEase(engine::Ease::easeOutElastic);
}

}  // namespace petrun::game
