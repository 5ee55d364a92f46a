#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace petrun::engine {

class SpriteRenderer;

/// Plays frame-by-frame sprite clips on its object's SpriteRenderer, chosen by bool parameters.
///
/// Responsible for the clips (sprite names, frames per second, looping), the bool parameters and
/// the rule that picks the clip: the first rule whose parameter is true, else the default clip.
/// Switching clips starts the new one from its first frame. Disabled, it leaves the last frame
/// shown. It owns its renderer's sprite name: the renderer is told only when the frame shown
/// changes. Setting parameters and stepping allocate nothing once the clips are set up.
class SpriteAnimator : public Component {
  PETRUN_COMPONENT(SpriteAnimator)

 public:
  struct Clip {
    std::vector<std::string> frames;
    float framesPerSecond = 10.0f;
    bool loop = true;
  };

  /// The clip shown while no rule applies.
  void setDefaultClip(Clip clip) {
    default_ = std::move(clip);
    shownRule_ = -2;
  }
  /// Shows `clip` while `parameter` is true; rules added earlier win.
  void addRule(std::string parameter, Clip clip);

  void setBool(std::string_view parameter, bool value);
  bool getBool(std::string_view parameter) const;
  /// The clip now playing: -1 default, else the index of its rule.
  int currentRule() const { return current_; }
  const std::string& currentFrame() const;

  void awake() override;
  void update() override;

 private:
  struct Rule {
    std::string parameter;
    bool value = false;
    Clip clip;
  };
  const Clip& clipOf(int rule) const { return rule < 0 ? default_ : rules_[static_cast<std::size_t>(rule)].clip; }
  int chooseRule() const;
  /// Index into the current clip's frames; the clip must have frames.
  std::size_t frameIndex() const;
  void show();

  SpriteRenderer* renderer_ = nullptr;
  Clip default_;
  std::vector<Rule> rules_;
  int current_ = -1;
  float clipTime_ = 0.0f;
  /// The clip and frame last given to the renderer (a rule index of -2: none yet).
  int shownRule_ = -2;
  std::size_t shownFrame_ = 0;
};

}  // namespace petrun::engine
