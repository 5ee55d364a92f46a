#pragma once

#include <string>

#include "../run/RunFixture.h"
#include "engine/core/Scene.h"
#include "game/hud/GameplayUIManager.h"
#include "game/hud/PowerUpButton.h"
#include "game/run/GameStart.h"
#include "game/state/GameDataManager.h"

namespace petrun::test {

/// The run scene with its whole flow (countdown, HUD, panels), "Loader" and "MainMenu" as empty
/// scenes, and a profile the test shapes before the first frame. No web service: requests fail
/// at once with "notDone".
class HudWorld {
 public:
  HudWorld() {
    auto& scenes = world.engine->scenes();
    scenes.registerScene("Loader", [](engine::Scene&) {});
    scenes.registerScene("MainMenu", [](engine::Scene&) {});
    game::GameDataManager::EnsureLoaded();
  }

  /// A signed-in player with these lives and inventory.
  void signIn(int lives, protocol::Inventory inventory = {}) {
    game::GameDataManager::playerAttributes->email = "ann@example.com";
    protocol::PlayerData& data = game::GameDataManager::GetPlayerData();
    data.email = "ann@example.com";
    data.lives = lives;
    data.inventory = inventory;
    game::GameDataManager::SavePlayerAttributes();
  }

  /// Keeps the run live and standing: the countdown never reaches its end (nor, in a live run
  /// whose life request failed, the return to the menu).
  void holdCountdown() { game::GameStart::instance()->cancelInvoke(); }

  void frames(int n) { world.frames(n); }
  void seconds(float s) { world.frames(static_cast<int>(s * 60.0f + 0.5f)); }
  std::string sceneName() { return world.engine->scenes().activeScene().name(); }
  game::GameplayUIManager& hud() { return *game::GameplayUIManager::instance(); }
  game::GameplayManager& manager() { return world.manager(); }
  engine::Engine& engine() { return *world.engine; }

  RunWorld world{1, {.runFlow = true}};
};

}  // namespace petrun::test
