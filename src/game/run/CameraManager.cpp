/*
 * Carries the camera forward at the run's current speed each late update and keeps the parallax
 * object at a set horizontal distance from the player. On request it also shakes the view through
 * a routine spread over frames, and shows a fog image whose opacity a tween drives until its
 * completion hides the object.
 */
#include "game/run/CameraManager.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "game/run/GameplayManager.h"
#include "game/run/PlatformManager.h"

namespace petrun::game {

engine::Camera* CameraManager::camera() const { return getComponent<engine::Camera>(); }

void CameraManager::lateUpdate() {
  auto* platforms = PlatformManager::instance();
  if (platforms && platforms->platformParallaxInHierarchy && playerTransform) {
    background = &platforms->platformParallaxInHierarchy->transform();
    const engine::Vec2 at = background->position();
    // Only x follows the player; the background keeps its own height.
    background->setPosition({playerTransform->position().x - static_cast<float>(difference), at.y});
  }
  movementSpeed = GameplayManager::currentSpeed();
  newPosition = {time().deltaTime() * movementSpeed, 0.0f};
  transform().setLocalPosition(transform().localPosition() + newPosition);
}

void CameraManager::shakeCamera(bool shakeView) {
  // Without a shake the fog effect below still plays.
  if (shakeView) startRoutine(shake(kShakeSeconds, kShakeMagnitude));
  auto* manager = GameplayManager::instance();
  if (!manager || !manager->fog) return;
  manager->fog->setActive(true);
  // Kept in a member because the tween's callback reaches the image through it on later calls.
  r = manager->fog->getComponent<engine::Image>();
  engine().tweens().value(*manager->fog, 0.9f, 0.0f, 1.0f, [this](float alpha) { setFogAlpha(alpha); }).onComplete([this] {
    hideFog();
  });
}

engine::Routine CameraManager::shake(float duration, float magnitude) {
  orignalPosition = transform().position();
  float elapsed = 0.0f;
  auto& random = engine().random();
  while (elapsed < duration) {
    const engine::Vec2 at = transform().position();
    const float r1 = random.range(-0.5f, 0.5f);
    const float r2 = random.range(-0.5f, 0.5f);
    // The jolt is added to the position read this frame, so movement made since the last step is
    // kept. With magnitude 0.4 it is at most 0.2 on each axis.
    transform().setPosition({at.x + r1 * magnitude, at.y + r2 * magnitude});
    elapsed += time().deltaTime();
    co_await engine::nextFrame();
  }
  transform().setPosition(orignalPosition);
}

void CameraManager::setFogAlpha(float alpha) {
  // A fog object without an image has no colour to fade.
  if (!r) return;
  engine::Color color = r->color();
  color.a = alpha;
  r->setColor(color);
}

void CameraManager::hideFog() {
  if (auto* manager = GameplayManager::instance(); manager && manager->fog) manager->fog->setActive(false);
}

}  // namespace petrun::game
