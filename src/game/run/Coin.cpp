/*
 * Takes a coin from its placement on a layout to its collection. Each enabling draws whether the
 * coin is present and, if so, undoes what an earlier collection left behind. The hero's touch
 * starts a rise that leads into a shrink, while a magnet starts a flight that ends in a call back
 * to it. All of these share one motion record stepped in update, so starting one replaces whatever
 * was running.
 */
#include "game/run/Coin.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteAnimator.h"
#include "game/run/Hero.h"
#include "game/run/Magnet.h"
#include "game/run/RunTags.h"

namespace petrun::game {

Coin::Coin() { registerInvokable("enableAnimator", [this] { enableAnimator(); }); }

void Coin::awake() {
  boxCollider2D = getComponent<engine::BoxCollider2D>();
  defaultYAxis = transform().localPosition().y;
}

void Coin::onEnable() {
  // Draws from 0 to 60 hide the coin; the old motion and scale then stay as they are until an
  // enabling that keeps it.
  if (RandomVisibleFlag && engine().random().range(0, 100) <= 60) {
    gameObject().setActive(false);
    return;
  }
  motion_.phase = Phase::None;
  if (boxCollider2D) boxCollider2D->setEnabled(true);
  transform().setLocalPosition({transform().localPosition().x, defaultYAxis});
  transform().setLocalScale({kShownScale, kShownScale});
}

void Coin::start() {
  if (!animator) animator = getComponent<engine::SpriteAnimator>();
  if (animator) animator->setEnabled(false);
  invoke("enableAnimator", engine().random().range(0.1f, 2.0f));
}

void Coin::enableAnimator() {
  if (animator) animator->setEnabled(true);
}

void Coin::onTriggerEnter(engine::Collider2D& other) {
  if (!other.gameObject().compareTag(run_tags::kHero)) return;
  // Hero makes the same magnet test before scoring, so a touch with the magnet on neither counts
  // nor starts the rise.
  const Hero* hero = Hero::instance();
  if (hero && hero->magnetOn()) return;
  if (boxCollider2D) boxCollider2D->setEnabled(false);
  rise(0.25f);
}

void Coin::flyTo(engine::Vec2 worldTarget, float seconds, Magnet& magnet) {
  magnet_ = &magnet;
  begin(Phase::Fly, transform().position(), worldTarget, seconds, engine::Ease::easeOutSine);
}

void Coin::rise(float seconds) {
  const engine::Vec2 at = transform().localPosition();
  begin(Phase::Rise, at, {at.x, at.y + 3.0f}, seconds, engine::Ease::easeOutSine);
}

void Coin::shrinkAway() {
  const engine::Vec2 scale = transform().localScale();
  begin(Phase::Shrink, scale, {0.0f, 0.0f}, 0.2f, engine::Ease::linear);
}

void Coin::begin(Phase phase, engine::Vec2 from, engine::Vec2 to, float seconds, engine::Ease ease) {
  motion_ = {phase, 0.0f, seconds, ease, from, to};
}

void Coin::update() {
  if (motion_.phase == Phase::None) return;
  motion_.elapsed += time().deltaTime();
  // The 1e-6 floor keeps a zero duration from dividing by zero; 0.1 s into a 0.25 s rise, t is
  // 0.4.
  const float t = std::min(1.0f, motion_.elapsed / std::max(motion_.seconds, 1e-6f));
  const engine::Vec2 value = engine::lerp(motion_.from, motion_.to, engine::evaluate(motion_.ease, t));
  switch (motion_.phase) {
    case Phase::Fly: transform().setPosition(value); break;
    case Phase::Rise: transform().setLocalPosition(value); break;
    case Phase::Shrink: transform().setLocalScale(value); break;
    case Phase::None: break;
  }
  if (t >= 1.0f) finishPhase();
}

void Coin::finishPhase() {
  const Phase done = motion_.phase;
  // Cleared before the follow-up, since shrinkAway stores a new phase that a later reset would
  // wipe out.
  motion_.phase = Phase::None;
  if (done == Phase::Rise) {
    shrinkAway();
  } else if (done == Phase::Fly && magnet_) {
    magnet_->onCoinArrived(*this);
  }
}

}  // namespace petrun::game
