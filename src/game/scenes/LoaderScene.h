#pragma once

namespace petrun::engine {
class Scene;
}

namespace petrun::game {

/// Builds the scene "Loader", the loading screen: the persistent services, then a canvas
/// "Canvas" with the hills "Background", the "Logo", the rounded progress bar "Bar" (its filled
/// part "Bar/Fill") and the percentage "Progress", all wired to the Loader component on the
/// canvas. It loads GameDataManager::SceneToLoad once it runs.
void buildLoaderScene(engine::Scene& scene);

}  // namespace petrun::game
