#include "game/scenes/MainMenuScene.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/menu/CoverBackground.h"
#include "game/menu/MenuMusic.h"
#include "game/scenes/PersistentServices.h"
#include "game/scenes/UiBuild.h"
#include "game/state/GameDataManager.h"

namespace petrun::game {

namespace {

constexpr float kButtonBorder = 48.0f;
const engine::Color kLabelShadow = engine::Color::bytes(120, 50, 10, 200);

void startPracticeRun(engine::Engine& engine) {
  if (SoundManager* sound = SoundManager::instance()) sound->playClickSound();
  GameDataManager::SceneToLoad = "Gameplay";
  GameDataManager::isPractice = true;
  GameDataManager::isGuest = true;
  engine.scenes().loadScene("Loader");
}

}  // namespace

void buildMainMenuScene(engine::Scene& scene) {
  using namespace ui_build;
  addPersistentServices(scene);
  engine::GameObject& root = canvas(scene, "Canvas");
  root.addComponent<MenuMusic>();
  image(root, "Background", at({0.5f, 0.5f}, {0.0f, 0.0f}, CoverBackground::kPictureSize), "menu_background")
      .gameObject()
      .addComponent<CoverBackground>();

  image(root, "Logo", at({0.5f, 1.0f}, {0.0f, -40.0f}, {760.0f, 380.0f}, {0.5f, 1.0f}), "logo").setPreserveAspect(true);

  auto& face = image(root, "PlayButton", at({0.5f, 0.0f}, {0.0f, 170.0f}, {560.0f, 200.0f}, {0.5f, 0.0f}), "button_orange");
  face.setSliced(kButtonBorder);
  auto& button = face.gameObject().addComponent<engine::Button>();
  button.addListener([&engine = scene.engine()] { startPracticeRun(engine); });
  image(face.gameObject(), "Icon", at({0.0f, 0.5f}, {110.0f, 8.0f}, {110.0f, 110.0f}), "icon_play").setRaycastTarget(false);
  label(face.gameObject(), "Label", at({0.5f, 0.5f}, {50.0f, 8.0f}, {340.0f, 140.0f}), "PLAY", 96.0f).setShadow(kLabelShadow, 5.0f);
}

}  // namespace petrun::game
