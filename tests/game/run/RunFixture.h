#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/services/Log.h"
#include "game/run/GameplayManager.h"
#include "game/run/Hero.h"
#include "game/run/PlatformManager.h"
#include "game/scenes/GameplayScene.h"
#include "game/state/GameDataManager.h"
#include "support/FakeDisplay.h"
#include "support/TempDir.h"

namespace petrun::test {

/// A headless engine with the run scene registered as "Gameplay" and the game state bound to a
/// temporary folder. Frames run at 1/60 s; nothing is drawn. With a screen size, the engine offers
/// a display of that size (the run is seen as on that screen); without, none.
class RunWorld {
 public:
  explicit RunWorld(std::uint64_t seed = 1, game::GameplaySceneDef def = {},
                    std::optional<engine::PixelSize> screen = std::nullopt)
      : display(screen.value_or(engine::PixelSize{1280, 720})) {
    engine::EngineDef engineDef;
    engineDef.seed = seed;
    engineDef.dataFolder = dir.path();
    engineDef.resourceRoot = PETRUN_RESOURCE_DIR;
    engineDef.log = &log;
    engine = std::make_unique<engine::Engine>(engineDef);
    if (screen) engine->services().provide<engine::Display>(&display);
    game::GameDataManager::bind({dir.path(), &engine->resources(), &log, &engine->preferences(), {}});
    engine->scenes().registerScene("Gameplay", [def](engine::Scene& scene) { game::buildGameplayScene(scene, def); });
    engine->scenes().loadScene("Gameplay");
  }
  ~RunWorld() {
    engine.reset();
    game::GameDataManager::bind({});
  }

  engine::Scene& scene() { return engine->scenes().activeScene(); }
  game::GameplayManager& manager() { return *game::GameplayManager::instance(); }
  game::Hero& hero() { return *game::Hero::instance(); }
  game::PlatformManager& platforms() { return *game::PlatformManager::instance(); }
  void frames(int n) { engine->runFrames(n); }
  float heroX() { return hero().transform().position().x; }

  TempDir dir;
  engine::Log log;
  FakeDisplay display;
  std::unique_ptr<engine::Engine> engine;
};

}  // namespace petrun::test
