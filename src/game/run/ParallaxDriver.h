#pragma once

#include "engine/core/SceneSingleton.h"

namespace petrun::engine {
class GameObject;
}

namespace petrun::game {

class ParallaxBackground;

/// Makes the parallax background follow the run.
///
/// Responsible for scrolling it at the run speed and scaling it with the hero's jump zoom (the hero
/// calls zoomIn and zoomOut through the reference the scene builder gives it).
class ParallaxDriver final : public engine::SceneSingleton<ParallaxDriver> {
  PETRUN_COMPONENT(ParallaxDriver)

 public:
  /// Scaled up while the camera zooms out.
  engine::GameObject* backgroundImage = nullptr;
  ParallaxBackground* parallax = nullptr;
  float parallaxSpeed = 0.0f;

  void onEnable() override;
  void update() override;
  void zoomIn();
  void zoomOut();
};

}  // namespace petrun::game
