#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace petrun::engine {
class GameObject;
}

namespace petrun::game {

class GroundSkin;

/// Has an environment's art made before the run switches to it.
///
/// Responsible for asking the drawing side (the engine's `SpritePreparer`), when the merge
/// platform into an environment is queued (15 to 27 s before the switch), to make that
/// environment's background layers and ground pictures at the sizes the resting view draws them,
/// so the frame of the switch finds them made. Without a preparer it does nothing.
class EnvironmentArt final : public engine::Component {
  PETRUN_COMPONENT(EnvironmentArt)

 public:
  /// Each environment's background (index 0..5); its tiles are unscaled within it.
  std::vector<engine::GameObject*> backgrounds;
  GroundSkin* ground = nullptr;
  /// The camera's orthographic size between jumps, world units.
  float restingOrthographicSize = 5.0f;
  /// The subscription to the queued merge platform, ended with the component.
  engine::Connection mergeQueued;

  /// Environment index 0..5.
  void prepare(int environment);
};

}  // namespace petrun::game
