/*
 * Gives the camera the colour of the current background every frame.
 */
#include "game/run/SkyTint.h"

#include "engine/render/Camera.h"
#include "game/run/PlatformManager.h"

namespace petrun::game {

void SkyTint::update() {
  const auto* platforms = PlatformManager::instance();
  auto* camera = getComponent<engine::Camera>();
  if (!platforms || !camera) return;
  const int shown = platforms->shownEnvironment();
  // With no background shown (-1), or an index past the end of the list, the camera keeps its last
  // colour.
  if (shown >= 0 && shown < static_cast<int>(colours.size())) camera->setBackgroundColor(colours[static_cast<std::size_t>(shown)]);
}

}  // namespace petrun::game
