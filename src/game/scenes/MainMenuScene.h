#pragma once

namespace petrun::engine {
class Scene;
}

namespace petrun::game {

/// Builds the scene "MainMenu" as it stands until the full menu arrives: the persistent
/// services, then a canvas "Canvas" with the menu "Background", the "Logo" and the big
/// "PlayButton" (label "PlayButton/Label"), which starts a practice run as a guest through the
/// loading screen.
void buildMainMenuScene(engine::Scene& scene);

}  // namespace petrun::game
