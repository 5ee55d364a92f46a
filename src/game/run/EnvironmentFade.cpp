/*
 * Watches which environment PlatformManager shows and runs a timed cross-fade whenever that
 * changes. The sprites of both backgrounds are collected once at the start of a fade, then given a
 * new alpha each frame. Ending a fade, whether it ran out or was cut short by another change,
 * restores full alpha and empties both lists, which the next start relies on because collecting
 * only appends.
 */
#include "game/run/EnvironmentFade.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/run/GroundSkin.h"
#include "game/run/PlatformManager.h"

namespace petrun::game {
namespace {

engine::Color blend(engine::Color from, engine::Color to, float t) {
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

// The colour is read back first so that the sprite's tint survives the alpha change.
void setAlpha(engine::SpriteRenderer& sprite, float alpha) {
  engine::Color colour = sprite.color();
  colour.a = alpha;
  sprite.setColor(colour);
}

}  // namespace

void EnvironmentFade::lateUpdate() {
  const auto* platforms = PlatformManager::instance();
  if (!platforms) return;
  const int shown = platforms->shownEnvironment();
  if (shown < 0) return;
  if (shown != shown_) {
    const int from = shown_;
    // Set before endFade, which compares against the new value: if the run returns to the
    // background still fading out, that one must stay active. On the first frame from is -1, so
    // the first environment appears without a fade.
    shown_ = shown;
    endFade();
    if (from >= 0) startFade(from);
  }
  if (fading_ < 0) {
    showFade(1.0f);
    return;
  }
  elapsed_ += time().deltaTime();
  const float t = std::min(1.0f, elapsed_ / kSeconds);
  // The fading background keeps beside the player as the shown one does.
  engine::GameObject* old = background(fading_);
  const engine::GameObject* current = background(shown_);
  if (old && current) old->transform().setPosition({current->transform().position().x, old->transform().position().y});
  showFade(t);
  if (t >= 1.0f) endFade();
}

void EnvironmentFade::startFade(int from) {
  engine::GameObject* old = background(from);
  engine::GameObject* current = background(shown_);
  // With either background absent no fade starts, and the sky takes the new colour at once.
  if (!old || !current) return;
  fading_ = from;
  elapsed_ = 0.0f;
  old->setActive(true);
  collectSprites(*old, outgoing_);
  collectSprites(*current, incoming_);
}

void EnvironmentFade::collectSprites(engine::GameObject& background, std::vector<engine::SpriteRenderer*>& out) const {
  // Exactly two levels are walked, so a sprite on a layer itself would not fade.
  for (engine::GameObject* layer : background.children()) {
    for (engine::GameObject* tile : layer->children()) {
      if (auto* sprite = tile->getComponent<engine::SpriteRenderer>()) out.push_back(sprite);
    }
  }
}

void EnvironmentFade::endFade() {
  if (fading_ < 0) return;
  // Both sets go back to full alpha, so a background hidden here is solid when it is next shown.
  for (engine::SpriteRenderer* sprite : outgoing_) setAlpha(*sprite, 1.0f);
  for (engine::SpriteRenderer* sprite : incoming_) setAlpha(*sprite, 1.0f);
  outgoing_.clear();
  incoming_.clear();
  engine::GameObject* old = background(fading_);
  if (old && fading_ != shown_) old->setActive(false);
  if (ground) ground->showFading(-1, 0.0f);
  fading_ = -1;
}

void EnvironmentFade::showFade(float shown) {
  const auto count = static_cast<int>(skyColours.size());
  // lateUpdate has already ruled out a negative shown_, so only the upper bound is tested.
  if (auto* camera = getComponent<engine::Camera>(); camera && shown_ < count) {
    const engine::Color to = skyColours[static_cast<std::size_t>(shown_)];
    const bool blending = fading_ >= 0 && fading_ < count;
    camera->setBackgroundColor(blending ? blend(skyColours[static_cast<std::size_t>(fading_)], to, shown) : to);
  }
  if (fading_ < 0) return;
  // A picture drawn at alpha 0 is skipped, so only one background's pictures are drawn at a time.
  const float out = std::max(0.0f, 1.0f - 2.0f * shown);
  // At shown 0.25 out is 0.5 and in is 0; at 0.5 both are 0; at 0.75 out is 0 and in is 0.5.
  const float in = std::max(0.0f, 2.0f * shown - 1.0f);
  for (engine::SpriteRenderer* sprite : outgoing_) setAlpha(*sprite, out);
  for (engine::SpriteRenderer* sprite : incoming_) setAlpha(*sprite, in);
  if (ground) ground->showFading(fading_, 1.0f - shown);
}

engine::GameObject* EnvironmentFade::background(int environment) const {
  const auto* platforms = PlatformManager::instance();
  if (!platforms || environment < 0 || environment >= static_cast<int>(platforms->platformsParallax.size())) return nullptr;
  return platforms->platformsParallax[static_cast<std::size_t>(environment)];
}

}  // namespace petrun::game
