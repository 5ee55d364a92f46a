/*
 * Turns bool parameters and elapsed time into a sprite name for the renderer. update() picks the
 * first true rule, restarts or advances clipTime_, and show() converts that clock into a frame and
 * passes on its name when the rule or frame differs from the last one shown. awake() must find the
 * renderer first; without one, show() does nothing.
 */
#include "engine/render/SpriteAnimator.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"

namespace petrun::engine {

void SpriteAnimator::addRule(std::string parameter, Clip clip) {
  rules_.push_back({std::move(parameter), false, std::move(clip)});
}

// Sets each rule that uses this parameter; a name without a rule is ignored, so add rules before
// setting values.
void SpriteAnimator::setBool(std::string_view parameter, bool value) {
  for (Rule& rule : rules_) {
    if (rule.parameter == parameter) rule.value = value;
  }
}

bool SpriteAnimator::getBool(std::string_view parameter) const {
  for (const Rule& rule : rules_) {
    if (rule.parameter == parameter) return rule.value;
  }
  return false;
}

std::size_t SpriteAnimator::frameIndex() const {
  const Clip& clip = clipOf(current_);
  const auto frame = static_cast<std::size_t>(clipTime_ * clip.framesPerSecond);
  const std::size_t last = clip.frames.size() - 1;
  // At 10 frames per second, 0.45 s is frame 4: a looping clip of 4 frames shows frame 0, a
  // non-looping one stays on frame 3.
  return clip.loop ? frame % clip.frames.size() : std::min(frame, last);
}

const std::string& SpriteAnimator::currentFrame() const {
  static const std::string none;
  const Clip& clip = clipOf(current_);
  return clip.frames.empty() ? none : clip.frames[frameIndex()];
}

void SpriteAnimator::awake() {
  renderer_ = getComponent<SpriteRenderer>();
  show();
}

int SpriteAnimator::chooseRule() const {
  for (std::size_t i = 0; i < rules_.size(); ++i) {
    if (rules_[i].value) return static_cast<int>(i);
  }
  return -1;
}

void SpriteAnimator::update() {
  const int rule = chooseRule();
  if (rule != current_) {
    current_ = rule;
    clipTime_ = 0.0f;
  } else {
    clipTime_ += time().deltaTime();
    // Keeps the clock small so long runs do not lose frame precision.
    const Clip& clip = clipOf(current_);
    const float length = static_cast<float>(clip.frames.size()) / std::max(clip.framesPerSecond, 0.001f);
    if (clip.loop && clipTime_ >= length) clipTime_ -= length;
  }
  show();
}

void SpriteAnimator::show() {
  if (!renderer_ || clipOf(current_).frames.empty()) return;
  const std::size_t frame = frameIndex();
  if (current_ == shownRule_ && frame == shownFrame_) return;
  shownRule_ = current_;
  shownFrame_ = frame;
  const std::string& name = clipOf(current_).frames[frame];
  if (!name.empty() && renderer_->sprite() != name) renderer_->setSprite(name);
}

}  // namespace petrun::engine
