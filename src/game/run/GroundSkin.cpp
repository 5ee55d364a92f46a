/*
 * Builds the picture names once in awake, then compares the shown environment with the applied one
 * each frame and changes the tiles only when they differ. The prefixes in looks must therefore be
 * filled in before awake.
 */
#include "game/run/GroundSkin.h"

#include <algorithm>

#include "engine/render/SpriteRenderer.h"
#include "game/run/PlatformManager.h"

namespace petrun::game {

void GroundSkin::awake() {
  for (int environment = 0; environment < static_cast<int>(looks.size()); ++environment) {
    groundNames_.push_back(groundSprite(environment));
    stripNames_.push_back(stripSprite(environment));
  }
}

std::string GroundSkin::groundSprite(int environment) const {
  return environment >= 0 && environment < static_cast<int>(looks.size()) ? looks[static_cast<std::size_t>(environment)] + "_ground" : "";
}

std::string GroundSkin::stripSprite(int environment) const {
  return environment >= 0 && environment < static_cast<int>(looks.size()) ? looks[static_cast<std::size_t>(environment)] + "_strip" : "";
}

void GroundSkin::update() {
  const auto* platforms = PlatformManager::instance();
  if (!platforms || platforms->platformsParallax.empty()) return;
  // The shown background names the environment the hero is in.
  const int shown = std::max(0, platforms->shownEnvironment());
  if (shown != applied_) apply(shown);
}

void GroundSkin::apply(int environment) {
  // An unknown environment returns before applied_ changes, so the tiles keep their pictures and
  // update tries again next frame.
  if (environment < 0 || environment >= static_cast<int>(groundNames_.size())) return;
  applied_ = environment;
  const auto index = static_cast<std::size_t>(environment);
  for (engine::SpriteRenderer* tile : groundTiles) tile->setSprite(groundNames_[index]);
  for (engine::SpriteRenderer* tile : stripTiles) tile->setSprite(stripNames_[index]);
}

}  // namespace petrun::game
