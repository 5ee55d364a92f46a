#pragma once

namespace petrun::engine {
class Scene;
}

namespace petrun::game {

/// Builds the scene "MainMenu": the persistent services, then the canvas "Canvas" with the
/// environment "Background", and inside "Canvas/SafeArea" the menu's controls (names listed in
/// docs/architecture.md): the chosen hero large in the middle, the hero choice, name, coins,
/// lives, the play and practice buttons and the panel buttons; then the inactive pop-ups
/// (sign-in, shop, lives and the meta panels) directly under "Canvas".
void buildMainMenuScene(engine::Scene& scene);

}  // namespace petrun::game
