#pragma once

namespace petrun::engine {
class Scene;
}

namespace petrun::game {

class GameplayManager;
class Hero;
class PlatformManager;

/// The run components the HUD and its panels are wired to.
struct GameplayHudDef {
  GameplayManager& manager;
  Hero& hero;
  PlatformManager& platforms;
};

/// Builds the run's overlay and its flow: the start countdown, the HUD (level meter, pause
/// button, power-up buttons, lives), the pause panel and the results panel, all inside the safe
/// area. Object names are stable: scripts address them by path (see docs/architecture.md).
void buildGameplayHud(engine::Scene& scene, const GameplayHudDef& def);

}  // namespace petrun::game
