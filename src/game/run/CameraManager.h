#pragma once

#include "engine/core/SceneSingleton.h"
#include "engine/core/Vec2.h"

namespace petrun::engine {
class Camera;
class Image;
class Transform;
}  // namespace petrun::engine

namespace petrun::game {

/// The camera rig; its object carries the camera the hero zooms.
///
/// Responsible for moving forward at the run speed after every frame, keeping the active
/// background beside the player, shaking the view on a death and fading the fog overlay.
class CameraManager final : public engine::SceneSingleton<CameraManager> {
  PETRUN_COMPONENT(CameraManager)

 public:
  static constexpr float kShakeSeconds = 0.3f;
  static constexpr float kShakeMagnitude = 0.1f;

  engine::Transform* playerTransform = nullptr;
  engine::Transform* background = nullptr;
  /// Background x = player x - difference.
  int difference = -8;
  float movementSpeed = 0.0f;
  engine::Vec2 newPosition;
  engine::Image* r = nullptr;
  engine::Vec2 orignalPosition;

  engine::Camera* camera() const;

  void lateUpdate() override;
  /// With `shake` the view shakes; the fog flash runs either way.
  void shakeCamera(bool shake);
  engine::Routine shake(float duration, float magnitude);
  void setFogAlpha(float alpha);
  void hideFog();
};

}  // namespace petrun::game
