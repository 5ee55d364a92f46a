/*
 * Lays out the loading screen and stores its changing parts in the Loader component on the canvas
 * root. The background goes in first, so the logo, bar and text are drawn over it. The bar and the
 * text start at zero progress.
 */
#include "game/scenes/LoaderScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menu/CoverBackground.h"
#include "game/menu/Loader.h"
#include "game/scenes/PersistentServices.h"
#include "game/scenes/UiBuild.h"

namespace petrun::game {

namespace {

/// The bar keeps its sprites' 8:1 proportions so the round end caps stay round.
constexpr engine::Vec2 kBarSize{880.0f, 110.0f};
/// The logo's scale before it pops in.
constexpr float kLogoStartScale = 0.5f;
const engine::Color kOutline = engine::Color::bytes(58, 42, 74);

}  // namespace

void buildLoaderScene(engine::Scene& scene) {
  using namespace ui_build;
  addPersistentServices(scene);
  engine::GameObject& root = canvas(scene, "Canvas");
  auto& loader = root.addComponent<Loader>();

  loader.bg = &image(root, "Background", at({0.5f, 0.5f}, {0.0f, 0.0f}, CoverBackground::kPictureSize), "loading_background").gameObject();
  loader.bg->addComponent<CoverBackground>();

  auto& logo = image(root, "Logo", at({0.5f, 0.5f}, {0.0f, 210.0f}, {840.0f, 420.0f}), "logo");
  logo.setPreserveAspect(true);
  loader.logo = &logo.gameObject();
  // The 840 by 420 logo starts out covering 420 by 210, ready to grow.
  loader.logo->transform().setLocalScale({kLogoStartScale, kLogoStartScale});

  auto& track = image(root, "Bar", at({0.5f, 0.5f}, {0.0f, -60.0f}, kBarSize), "loading_bar_back");
  // The fill is a stretched child of the bar's back, so both share one size and a fill amount is a
  // fraction of the whole bar.
  loader.bar = &image(track.gameObject(), "Fill", stretched(), "loading_bar_fill");
  loader.bar->setFilled(engine::FillMethod::Horizontal);
  loader.bar->setFillAmount(0.0f);

  loader.txt = &label(root, "Progress", at({0.5f, 0.5f}, {0.0f, -165.0f}, {900.0f, 90.0f}), Loader::progressText(0.0f), 56.0f);
  loader.txt->setOutline(kOutline, 4.0f);
}

}  // namespace petrun::game
