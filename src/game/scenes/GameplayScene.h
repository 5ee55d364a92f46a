#pragma once

namespace petrun::engine {
class Scene;
}

namespace petrun::game {

/// How the run scene is built.
struct GameplaySceneDef {
  /// The built-in player plays the run through the pointer input.
  bool autoplay = false;
};

/// Builds the "Gameplay" scene: the run's manager, hero, camera rig, the whole track from
/// resources/levels (every platform object it will ever use), backgrounds and the run overlay.
/// A track that fails to load is logged with its file and field, and the scene stays empty.
void buildGameplayScene(engine::Scene& scene, const GameplaySceneDef& def = {});

}  // namespace petrun::game
