/*
 * Passes the negated run speed to the background every frame, and sets the background's scale to
 * the tweened jump zoom times a screen fit.
 */
#include "game/run/ParallaxDriver.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/run/GameplayManager.h"
#include "game/run/ParallaxBackground.h"
#include "game/run/RunView.h"

namespace petrun::game {
void ParallaxDriver::onEnable() { parallaxSpeed = -GameplayManager::currentSpeed(); }

void ParallaxDriver::update() {
  parallaxSpeed = -GameplayManager::currentSpeed();
  if (parallax) parallax->setScrollSpeed(parallaxSpeed);
  applyScale();
}

void ParallaxDriver::zoomIn() { zoomTo(2.0f, 0.6f); }

void ParallaxDriver::zoomOut() { zoomTo(1.0f, 0.7f); }

void ParallaxDriver::zoomTo(float zoom, float seconds) {
  if (!backgroundImage) return;
  // Starts from the current zoom_, so a zoom called halfway through another begins at the scale on
  // screen.
  engine().tweens()
      .value(*backgroundImage, zoom_, zoom, seconds, [this](float value) {
        zoom_ = value;
        applyScale();
      })
      .setEase(engine::Ease::easeOutQuart);
}

void ParallaxDriver::applyScale() {
  if (!backgroundImage) return;
  float fit = 1.0f;
  // A visible half height of 7.5 at orthographic size 5 gives a fit of 1.5. A size of 0 would
  // divide by zero, so the fit then stays 1.
  if (camera && camera->orthographicSize() > 0.0f) fit = runView(*camera).halfSize.y / camera->orthographicSize();
  backgroundImage->transform().setLocalScale({zoom_ * fit, zoom_ * fit});
}

}  // namespace petrun::game
