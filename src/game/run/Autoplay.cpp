#include "game/run/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/run/GameplayManager.h"
#include "game/run/CameraManager.h"
#include "game/run/Chunks.h"
#include "game/run/Hero.h"
#include "game/run/Obstacle.h"
#include "game/run/RunTags.h"
#include "game/run/RunView.h"

namespace petrun::game {
namespace {

/// Height over take-off after each physics step of a jump held for `holdSeconds`; returns the time
/// back at take-off height and the time of the top.
std::pair<float, float> flight(float jumpSpeed, float boostSpeed, float gravity, float holdSeconds) {
  constexpr float dt = engine::Time::fixedDeltaTime();
  const float boostAt = Hero::kLongJumpHoldSeconds;
  float v = jumpSpeed;
  float y = 0.0f;
  float t = 0.0f;
  float apex = 0.0f;
  bool boosted = holdSeconds < Hero::kLongJumpHoldSeconds;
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

void Autoplay::start() {
  measureJumps();
  // A stream of its own: the run's generator draws exactly what it draws without the player.
  reactions_.reseed(engine().random().seed() ^ 0x5eed'a070'9a7e'0001ULL);
}

void Autoplay::measureJumps() {
  const Hero* hero = Hero::instance();
  if (!hero || !hero->rigidbody2D) return;
  const engine::Rigidbody2D& body = *hero->rigidbody2D;
  const float dt = engine::Time::fixedDeltaTime();
  const float jumpSpeed = hero->jumpAmount * dt / body.mass;
  const float boostSpeed = jumpSpeed / Hero::kBoostDivisor;
  const float gravity = -engine().physics().gravity().y * body.gravityScale;
  std::tie(hopSeconds_, hopApex_) = flight(jumpSpeed, boostSpeed, gravity, kHopSeconds);
  std::tie(longSeconds_, longApex_) = flight(jumpSpeed, boostSpeed, gravity, kLongSeconds);
}

void Autoplay::update() {
  engine::Input& input = engine().input();
  // Frame times add up a hair either side of the hold; a millisecond settles it.
  if (releaseAt_ && time().time() >= *releaseAt_ - 0.001f) {
    input.releasePointer();
    releaseAt_.reset();
  }
  const Hero* hero = Hero::instance();
  const auto* manager = GameplayManager::instance();
  if (!hero || !manager || !manager->gameplayState) return;
  // Looked for every frame, also in the air, so it knows how long each hazard has been in view.
  const float heroX = hero->transform().position().x;
  const Hazard hazard = nearestHazard(heroX);
  // A pointer held by someone else (a scripted click on a button) is left alone.
  if (releaseAt_ || input.pointer() || !hero->singleTapFlag || !hero->invokeDelayFlag) return;
  if (!hazard.found || !noticed(hazard)) return;
  const float closing = GameplayManager::currentSpeed() - hazard.velocityX;
  if (closing <= 0.0f) return;
  // A hop clears the hazard when it stays in the air across the hazard plus the hero's width.
  const float span = hazard.right - hazard.left + 2.0f * heroHalfWidth + 1.0f;
  const bool hop = span < closing * hopSeconds_ * 0.75f;
  const float apexSeconds = hop ? hopApex_ : longApex_;
  const float middle = (hazard.left + hazard.right) / 2.0f;
  const float secondsToMiddle = (middle - heroX) / closing;
  if (secondsToMiddle > apexSeconds) return;
  input.pressPointer(pressAt);
  releaseAt_ = time().time() + (hop ? kHopSeconds : kLongSeconds);
}

Autoplay::Hazard Autoplay::nearestHazard(float heroX) {
  Hazard best;
  if (!player.perfect()) {
    viewRight_ = viewRight();
    // Hazards gone from the track or passed are forgotten, so a later pass is seen afresh.
    std::erase_if(sightings_, [heroX](const Sighting& s) {
      return !s.item->activeInHierarchy() || s.item->transform().position().x < heroX - 5.0f;
    });
  }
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
  // A hole's pit is drawn as wide as its zone; obstacles and rolling obstacles carry a picture.
  const auto pictureHalfWidth = [](const engine::GameObject& item, float otherwise) {
    const engine::GameObject* picture = item.findChild("Picture");
    const auto* sprite = picture ? picture->getComponent<engine::SpriteRenderer>() : nullptr;
    return sprite ? sprite->size().x * picture->transform().localScale().x / 2.0f : otherwise;
  };
  const auto add = [&](engine::GameObject& item, engine::GameObject& holder) {
    if (item.compareTag(run_tags::kHole) || item.compareTag(run_tags::kRoller)) {
      if (const auto* box = item.getComponent<engine::BoxCollider2D>()) {
        cached.targets.push_back({&item, &holder, box, nullptr, pictureHalfWidth(item, box->size.x / 2.0f)});
      }
    } else if (const Obstacle* obstacle = item.getComponent<Obstacle>()) {
      const engine::GameObject* top = item.findChild("Top");
      if (const auto* box = top ? top->getComponent<engine::BoxCollider2D>() : nullptr) {
        cached.targets.push_back({&item, &holder, box, obstacle, pictureHalfWidth(item, box->size.x / 2.0f)});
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

void Autoplay::consider(const Target& target, float heroX, Hazard& best) {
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
  sight(*target.item, centre - target.pictureHalfWidth * target.item->transform().lossyScale().x);
  if (best.found && left >= best.left) return;
  best = {left, right, velocityX, target.item, true};
}

float Autoplay::viewRight() const {
  const auto* rig = CameraManager::instance();
  const engine::Camera* camera = rig ? rig->camera() : nullptr;
  if (!camera) return std::numeric_limits<float>::max();
  return runView(*camera).right();
}

void Autoplay::sight(engine::GameObject& item, float pictureLeft) {
  if (player.perfect() || pictureLeft > viewRight_) return;
  const bool known = std::any_of(sightings_.begin(), sightings_.end(), [&](const Sighting& s) { return s.item == &item; });
  if (known) return;
  float reaction = player.reactionSeconds;
  if (player.jitterSeconds > 0.0f) {
    // Twelve even draws add up to a nearly normal one (mean 6, standard deviation 1) with
    // arithmetic alone, so a seed replays the same on every platform.
    float sum = 0.0f;
    for (int i = 0; i < 12; ++i) sum += reactions_.value();
    reaction += player.jitterSeconds * (sum - 6.0f);
  }
  sightings_.push_back({&item, time().time(), std::max(0.0f, reaction)});
}

bool Autoplay::noticed(const Hazard& hazard) const {
  if (player.perfect()) return true;
  const auto seen =
      std::find_if(sightings_.begin(), sightings_.end(), [&](const Sighting& s) { return s.item == hazard.item; });
  return seen != sightings_.end() && time().time() - seen->at >= seen->reaction;
}

}  // namespace petrun::game
