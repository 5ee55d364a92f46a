#pragma once

namespace petrun::engine {
class Engine;
class Scene;
}

namespace petrun::game {

/// How the run scene is built.
struct GameplaySceneDef {
  /// The built-in player plays the run through the pointer input.
  bool autoplay = false;
  /// The run's flow around the track: start countdown, HUD, pause and results panels. The app
  /// builds it; tests of the run's mechanics leave it out and start moving at once.
  bool runFlow = false;
};

/// Builds the "Gameplay" scene: the run's manager, hero, camera rig, the whole track from
/// resources/levels (every platform object it will ever use), backgrounds, the run overlay and, with `runFlow`, the countdown, HUD and panels.
/// A track that fails to load is logged with its file and field, and the scene stays empty.
void buildGameplayScene(engine::Scene& scene, const GameplaySceneDef& def = {});
/// Has the art of the run's first frame made ahead (the first environment's backdrop) through
/// the engine's sprite preparer; nothing without one or without a track.
void prepareGameplayScene(engine::Engine& engine);

}  // namespace petrun::game
