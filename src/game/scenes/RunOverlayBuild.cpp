/*
 * Builds the canvas shown during a run, with the coin icon, the score, level and log texts and the
 * fog. It needs `refs.manager` to be set, and must itself run before `buildRunTrack`, whose level
 * boards take over `refs.levelText`.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/run/GameplayManager.h"
#include "game/scenes/GameplayRefs.h"
#include "game/scenes/UiBuild.h"

namespace petrun::game {
namespace {

using engine::Color;

engine::Text& outlined(engine::Text& text, engine::Text::Align align) {
  text.setOutline(Color::bytes(58, 42, 74), 4.0f);
  text.setAlignment(align);
  return text;
}

}  // namespace

void buildRunOverlay(engine::Scene& scene, GameplayRefs& refs) {
  using namespace ui_build;
  using Align = engine::Text::Align;
  // Order 5 keeps the overlay below the service canvases, which start at 900.
  engine::GameObject& root = canvas(scene, "RunCanvas", 5);
  image(root, "CoinIcon", at({0.0f, 1.0f}, {75, -70}, {76, 76}), "icon_coin");
  refs.manager->scoreText =
      &outlined(label(root, "Score", at({0.0f, 1.0f}, {275, -70}, {300, 100}), "0", 64), Align::MiddleLeft);
  refs.levelText =
      &outlined(label(root, "Level", at({0.5f, 1.0f}, {0, -70}, {600, 100}), "Level 1", 56), Align::MiddleCenter);
  refs.manager->logText = &outlined(label(root, "Log", at({0.5f, 0.0f}, {0, 40}, {1600, 60}), "", 28), Align::MiddleCenter);
  // The fog starts both inactive and with zero alpha, so activating the object alone shows nothing
  // until its colour is raised.
  engine::Image& fog = image(root, "Fog", stretched(), "fog", Color{1.0f, 1.0f, 1.0f, 0.0f});
  fog.gameObject().setActive(false);
  refs.manager->fog = &fog.gameObject();
}

}  // namespace petrun::game
