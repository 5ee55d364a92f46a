#include "game/run/SkyTint.h"

#include "engine/render/Camera.h"
#include "game/run/PlatformManager.h"

namespace petrun::game {

void SkyTint::update() {
  const auto* platforms = PlatformManager::instance();
  auto* camera = getComponent<engine::Camera>();
  if (!platforms || !camera) return;
  for (std::size_t i = 0; i < platforms->platformsParallax.size() && i < colours.size(); ++i) {
    if (platforms->platformsParallax[i] == platforms->platformParallaxInHierarchy) camera->setBackgroundColor(colours[i]);
  }
}

}  // namespace petrun::game
