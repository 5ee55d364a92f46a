#include "game/run/ParallaxDriver.h"

#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"
#include "game/run/GameplayManager.h"
#include "game/run/ParallaxBackground.h"

namespace petrun::game {
void ParallaxDriver::onEnable() { parallaxSpeed = -GameplayManager::currentSpeed(); }

void ParallaxDriver::update() {
  parallaxSpeed = -GameplayManager::currentSpeed();
  if (parallax) parallax->setScrollSpeed(parallaxSpeed);
}

void ParallaxDriver::zoomIn() {
  if (backgroundImage) engine().tweens().scale(*backgroundImage, {2.0f, 2.0f}, 0.6f).setEase(engine::Ease::easeOutQuart);
}

void ParallaxDriver::zoomOut() {
  if (backgroundImage) engine().tweens().scale(*backgroundImage, {1.0f, 1.0f}, 0.7f).setEase(engine::Ease::easeOutQuart);
}

}  // namespace petrun::game
