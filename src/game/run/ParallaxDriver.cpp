#include "game/run/ParallaxDriver.h"

#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"
#include "game/run/GameplayManager.h"
#include "game/run/ParallaxBackground.h"
#include "game/state/GameDataManager.h"

namespace petrun::game {
namespace {

float runSpeed() {
  const auto* manager = GameplayManager::instance();
  return manager ? static_cast<float>(manager->speed) : 0.0f;
}

}  // namespace

void ParallaxDriver::onEnable() {
  GameDataManager::parallaxZoomIn = [this] { zoomIn(); };
  GameDataManager::parallaxZoomOut = [this] { zoomOut(); };
  parallaxSpeed = -runSpeed();
}

void ParallaxDriver::onDisable() {
  // The callbacks point at this component; they must not outlive it.
  GameDataManager::parallaxZoomIn = nullptr;
  GameDataManager::parallaxZoomOut = nullptr;
}

void ParallaxDriver::update() {
  parallaxSpeed = -runSpeed();
  if (parallax) parallax->setScrollSpeed(parallaxSpeed);
}

void ParallaxDriver::zoomIn() {
  if (backgroundImage) engine().tweens().scale(*backgroundImage, {2.0f, 2.0f}, 0.6f).setEase(engine::Ease::easeOutQuart);
}

void ParallaxDriver::zoomOut() {
  if (backgroundImage) engine().tweens().scale(*backgroundImage, {1.0f, 1.0f}, 0.7f).setEase(engine::Ease::easeOutQuart);
}

}  // namespace petrun::game
