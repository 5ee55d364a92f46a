/*
 * Gives the hero a power-up when a bubble is touched, then plays the bubble's exit.
 * onTriggerEnter() credits the pick-up at once and starts a swell, whose end calls popBubble() to
 * hide the bubble and send the object off. onEnable() reverses all of that, so the same object can
 * be shown again at the place awake() recorded.
 */
#include "game/hud/PowerupBubble.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/audio/SoundManager.h"
#include "game/hud/GameplayUIManager.h"
#include "game/hud/PowerUpButton.h"
#include "game/state/GameDataManager.h"

namespace petrun::game {

namespace {

constexpr float kSwellScale = 0.7f;
constexpr float kPopSeconds = 0.5f;
constexpr float kIconPoppedScale = 0.1f;
/// Where a popped bubble flies: this far ahead of where it was, at this height and depth.
constexpr float kFlyAhead = 30.0f;
constexpr float kFlyHeight = -5.0f;

void setColliderAndRenderer(engine::GameObject& object, bool on) {
  if (auto* collider = object.getComponent<engine::Collider2D>()) collider->setEnabled(on);
  if (auto* renderer = object.getComponent<engine::SpriteRenderer>()) renderer->setEnabled(on);
}

}  // namespace

void PowerupBubble::awake() { defaultPosition = transform().localPosition(); }

void PowerupBubble::start() {
  // A roll equal to kKeepAtMost still keeps the bubble; only a higher one removes it.
  if (engine().random().range(0, 100) > kKeepAtMost) gameObject().setActive(false);
}

void PowerupBubble::onEnable() {
  // The bubble and its icon are tweened as separate objects, so both are cancelled; a leftover
  // tween would go on changing the position or scale set below.
  engine().tweens().cancel(gameObject());
  if (icon) engine().tweens().cancel(*icon);
  setColliderAndRenderer(gameObject(), true);
  transform().setLocalPosition(defaultPosition);
  transform().setLocalScale({kBubbleScale, kBubbleScale});
  if (icon) icon->transform().setLocalScale({kIconScale, kIconScale});
}

void PowerupBubble::onTriggerEnter(engine::Collider2D& other) {
  if (!other.gameObject().compareTag("hero")) return;
  pickUp();
  // Off for the whole exit, so a second contact during the swell cannot credit the bubble twice.
  // onEnable() turns it on again.
  if (auto* collider = getComponent<engine::Collider2D>()) collider->setEnabled(false);
  engine().tweens()
      .scale(gameObject(), {kSwellScale, kSwellScale}, kPopSeconds)
      .setEase(engine::Ease::easeOutSine)
      .onComplete([this] { popBubble(); });
}

// The object's tag alone decides the kind, and an unknown tag earns nothing. The pool grows even
// without a HUD or button.
void PowerupBubble::pickUp() {
  const engine::GameObject& self = gameObject();
  const std::string* key = nullptr;
  GameplayUIManager* hud = GameplayUIManager::instance();
  PowerUpButton* button = nullptr;
  if (self.compareTag("PowerupBubbleMagnet")) {
    key = &GameDataManager::Magnet;
    button = hud ? hud->magnetBtn : nullptr;
  } else if (self.compareTag("PowerupBubbleSnail")) {
    key = &GameDataManager::Snail;
    button = hud ? hud->snailBtn : nullptr;
  } else if (self.compareTag("PowerupBubbleShild")) {
    key = &GameDataManager::Shield;
    button = hud ? hud->shieldBtn : nullptr;
  }
  if (key == nullptr) return;
  GameDataManager::AddRunPowerUp(1, *key);
  // Comes after AddRunPowerUp() so the new total is shown; it also refreshes the count that
  // PowerUpButton::activate() checks.
  if (button) button->updateUI(PowerUpButton::shownCount(*key));
}

void PowerupBubble::popBubble() {
  if (auto* sound = SoundManager::instance()) sound->playBubbleActivateSound();
  if (auto* renderer = getComponent<engine::SpriteRenderer>()) renderer->setEnabled(false);
  engine::Tweens& tweens = engine().tweens();
  if (icon) tweens.scale(*icon, {kIconPoppedScale, kIconPoppedScale}, kPopSeconds).setEase(engine::Ease::easeInSine);
  // Example: popped at x 12, the bubble heads for x 42 and height -5, whatever height it had.
  // Swell and flight take 0.5 s each.
  const engine::Vec2 at = transform().position();
  tweens.move(gameObject(), {at.x + kFlyAhead, kFlyHeight}, kPopSeconds).setEase(engine::Ease::easeInSine);
}

}  // namespace petrun::game
