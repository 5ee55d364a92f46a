#include "game/run/Autoplay.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/run/GameplayManager.h"
#include "game/run/Chunks.h"
#include "game/run/Hero.h"
#include "game/run/Obstacle.h"

namespace petrun::game {
namespace {

/// Height over take-off after each physics step of a jump held for `holdFrames` frames at 60 fps;
/// returns the time back at take-off height and the time of the top.
std::pair<float, float> flight(float jumpSpeed, float boostSpeed, float gravity, int holdFrames) {
  constexpr float dt = engine::Time::fixedDeltaTime();
  const float boostAt = static_cast<float>(Hero::kBoostFrame) / 60.0f;
  float v = jumpSpeed;
  float y = 0.0f;
  float t = 0.0f;
  float apex = 0.0f;
  bool boosted = holdFrames < Hero::kBoostFrame;
  while (t < 5.0f) {
    if (!boosted && t >= boostAt) {
      v += boostSpeed;
      boosted = true;
    }
    v -= gravity * dt;
    y += v * dt;
    t += dt;
    if (v > 0.0f) apex = t;
    if (y <= 0.0f) break;
  }
  return {t, apex};
}

}  // namespace

void Autoplay::start() { measureJumps(); }

void Autoplay::measureJumps() {
  const Hero* hero = Hero::instance();
  if (!hero || !hero->rigidbody2D) return;
  const engine::Rigidbody2D& body = *hero->rigidbody2D;
  const float dt = engine::Time::fixedDeltaTime();
  const float jumpSpeed = hero->jumpAmount * dt / body.mass;
  const float boostSpeed = jumpSpeed / Hero::kBoostDivisor;
  const float gravity = -engine().physics().gravity().y * body.gravityScale;
  std::tie(hopSeconds_, hopApex_) = flight(jumpSpeed, boostSpeed, gravity, kHopFrames);
  std::tie(longSeconds_, longApex_) = flight(jumpSpeed, boostSpeed, gravity, kLongFrames);
}

void Autoplay::update() {
  engine::Input& input = engine().input();
  if (holdLeft_ > 0 && --holdLeft_ == 0) input.releasePointer();
  const Hero* hero = Hero::instance();
  const auto* manager = GameplayManager::instance();
  if (!hero || !manager || !manager->gameplayState || holdLeft_ > 0) return;
  if (!hero->singleTapFlag || !hero->invokeDelayFlag) return;

  const float heroX = hero->transform().position().x;
  const Hazard hazard = nearestHazard(heroX);
  if (!hazard.found) return;
  const float closing = static_cast<float>(manager->speed) - hazard.velocityX;
  if (closing <= 0.0f) return;
  // A hop clears the hazard when it stays in the air across the hazard plus the hero's width.
  const float span = hazard.right - hazard.left + 2.0f * heroHalfWidth + 1.0f;
  const bool hop = span < closing * hopSeconds_ * 0.75f;
  const float apexSeconds = hop ? hopApex_ : longApex_;
  const float middle = (hazard.left + hazard.right) / 2.0f;
  const float secondsToMiddle = (middle - heroX) / closing;
  if (secondsToMiddle > apexSeconds) return;
  input.pressPointer(pressAt);
  holdLeft_ = hop ? kHopFrames : kLongFrames;
}

Autoplay::Hazard Autoplay::nearestHazard(float heroX) {
  Hazard best;
  for (std::size_t i = 0; i < platforms.size(); ++i) {
    const engine::GameObject* platform = platforms[i];
    if (!platform->activeInHierarchy()) continue;
    const float x = platform->transform().position().x;
    if (x > heroX + lookAhead || x + 220.0f < heroX) continue;
    for (const Target& target : targetsOf(i)) {
      if (target.holder->activeSelf() && target.item->activeSelf()) consider(target, heroX, best);
    }
  }
  return best;
}

const std::vector<Autoplay::Target>& Autoplay::targetsOf(std::size_t index) {
  if (targets_.size() != platforms.size()) targets_.assign(platforms.size(), {});
  PlatformTargets& cached = targets_[index];
  const engine::GameObject& platform = *platforms[index];
  std::size_t objects = platform.children().size();
  for (const engine::GameObject* child : platform.children()) objects += child->children().size();
  if (objects == cached.objects) return cached.targets;
  cached.objects = objects;
  cached.targets.clear();
  const auto add = [&](engine::GameObject& item, engine::GameObject& holder) {
    if (item.compareTag("collisionHole") || item.compareTag("collitionMoveable")) {
      if (const auto* box = item.getComponent<engine::BoxCollider2D>()) cached.targets.push_back({&item, &holder, box, nullptr});
    } else if (const Obstacle* obstacle = item.getComponent<Obstacle>()) {
      const engine::GameObject* top = item.findChild("Top");
      if (const auto* box = top ? top->getComponent<engine::BoxCollider2D>() : nullptr) {
        cached.targets.push_back({&item, &holder, box, obstacle});
      }
    }
  };
  for (engine::GameObject* child : platform.children()) {
    if (child->getComponent<Chunks>()) {
      for (engine::GameObject* item : child->children()) add(*item, *child);
    } else {
      add(*child, *child);
    }
  }
  return cached.targets;
}

void Autoplay::consider(const Target& target, float heroX, Hazard& best) const {
  float width = 0.0f;
  float velocityX = 0.0f;
  if (!target.obstacle) {
    width = target.box->size.x;
    velocityX = target.box->bodyVelocity().x;
  } else {
    if (target.obstacle->iscollided) return;
    width = target.box->size.x * target.item->transform().lossyScale().x;
  }
  const float centre = target.item->transform().position().x;
  const float left = centre - width / 2.0f;
  const float right = centre + width / 2.0f;
  if (right + heroHalfWidth < heroX || left > heroX + lookAhead) return;
  if (best.found && left >= best.left) return;
  best = {left, right, velocityX, true};
}

}  // namespace petrun::game
