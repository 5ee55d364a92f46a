#pragma once

#include "engine/core/SceneSingleton.h"

namespace petrun::engine {
class Camera;
class GameObject;
}  // namespace petrun::engine

namespace petrun::game {

class ParallaxBackground;

/// Makes the parallax background follow the run.
///
/// Responsible for scrolling it at the run speed and scaling it with the hero's jump zoom (the hero
/// calls zoomIn and zoomOut through the reference the scene builder gives it), and, on a screen
/// narrower than the run's shape (where the camera shows more above), by as much as the view is
/// taller, so it still reaches the top of the screen.
class ParallaxDriver final : public engine::SceneSingleton<ParallaxDriver> {
  PETRUN_COMPONENT(ParallaxDriver)

 public:
  /// Scaled up while the camera zooms out.
  engine::GameObject* backgroundImage = nullptr;
  ParallaxBackground* parallax = nullptr;
  /// The run's camera; without it the background is not fitted to the screen.
  const engine::Camera* camera = nullptr;
  float parallaxSpeed = 0.0f;

  void onEnable() override;
  void update() override;
  void zoomIn();
  void zoomOut();

 private:
  void zoomTo(float zoom, float seconds);
  void applyScale();

  /// The jump zoom's share of the scale: 1 at rest, 2 zoomed out.
  float zoom_ = 1.0f;
};

}  // namespace petrun::game
