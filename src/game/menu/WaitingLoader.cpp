/*
 * Keeps the shared busy indicator's state and draws its animation from the time it has been shown.
 */
#include "game/menu/WaitingLoader.h"

#include <cmath>
#include <numbers>

#include "engine/core/Time.h"
#include "engine/ui/Image.h"

namespace petrun::game {

void WaitingLoader::show() {
  // A second request's show() keeps the time running, so the spinner does not jump back to its
  // first frame.
  if (!shown_) shownFor_ = 0.0f;
  shown_ = true;
  if (loader != nullptr) loader->setActive(true);
  showAnimationAt(shownFor_);
}

void WaitingLoader::hide() {
  shown_ = false;
  if (loader != nullptr) loader->setActive(false);
}

void WaitingLoader::update() {
  if (!shown_) return;
  shownFor_ += time().unscaledDeltaTime();
  showAnimationAt(shownFor_);
}

void WaitingLoader::showAnimationAt(float seconds) {
  if (spinner == nullptr) return;
  if (!spinnerFrames.empty()) {
    // With 8 frames, 1 s gives 12 % 8, so frame 4; the pulse peaks at 1.08 after 0.2 s.
    const auto frame = static_cast<std::size_t>(seconds * kFramesPerSecond) % spinnerFrames.size();
    spinner->setSprite(spinnerFrames[frame]);
  }
  const float pulse = 1.0f + kPulseDepth * std::sin(2.0f * std::numbers::pi_v<float> * seconds / kPulseSeconds);
  spinner->transform().setLocalScale({pulse, pulse});
}

}  // namespace petrun::game
