/*
 * Steps the loading screen frame by frame to a known progress text and compares one rendered frame
 * with a stored picture. The fixture registers both scenes and opens the first, the helper
 * advances game time, and the test then draws once more into a file in a temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "game/scenes/LoaderScene.h"
#include "game/state/GameDataManager.h"
#include "platform/sdl/SdlFrontend.h"
#include "support/GoldenImage.h"
#include "support/TempDir.h"

namespace {

using petrun::engine::Engine;
using petrun::game::GameDataManager;

const std::filesystem::path kGolden = std::filesystem::path(PETRUN_SCENES_TEST_DIR) / "golden" / "loader_60.png";

/// The loading screen in a headless 640 x 360 frame (software renderer), loading an empty scene.
class LoaderScreenTest : public ::testing::Test {
 protected:
  LoaderScreenTest() {
    // The data manager is static and outlives a test, so the destructor binds an empty definition
    // again.
    GameDataManager::bind({});
    GameDataManager::SceneToLoad = "Destination";
    engine.scenes().registerScene("Loader", petrun::game::buildLoaderScene);
    engine.scenes().registerScene("Destination", [](petrun::engine::Scene&) {});
    engine.scenes().loadScene("Loader");
  }
  ~LoaderScreenTest() override { GameDataManager::bind({}); }

  /// Runs frames until the progress text reads `text`; false after 10 s of game time.
  bool runUntilProgress(const std::string& text) {
    // The text is read before a frame runs, so on success the screen still stands at the matching
    // frame.
    for (int frame = 0; frame < 600; ++frame) {
      const auto* progress = engine.scenes().find("Canvas/Progress");
      if (progress != nullptr && progress->getComponent<petrun::engine::Text>()->text() == text) return true;
      frontend.runFrame();
    }
    return false;
  }

  Engine engine;
  // Declared after the engine it refers to, and so destroyed before it.
  petrun::platform::SdlFrontend frontend{
      engine, {.video = {.width = 640, .height = 360, .headless = true},
               .spriteFolders = {std::filesystem::path(PETRUN_RESOURCE_DIR) / "sprites"}}};
  petrun::test::TempDir dir;
};

TEST_F(LoaderScreenTest, AtSixtyPercentItMatchesTheGoldenPicture) {
  ASSERT_TRUE(frontend.video().softwareRenderer());
  ASSERT_TRUE(runUntilProgress("Loading 60%"));
  const std::filesystem::path shot = dir.path() / "loader.png";
  // The request comes first because the following draw is what writes the picture.
  frontend.renderSystem().requestScreenshot(shot);
  frontend.renderSystem().draw(engine);
  ASSERT_TRUE(frontend.renderSystem().lastScreenshotSaved());
  petrun::test::expectMatchesGoldenFile(shot, kGolden);
}

}  // namespace
