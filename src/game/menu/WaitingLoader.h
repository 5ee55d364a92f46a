#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/PersistentSingleton.h"

namespace petrun::engine {
class GameObject;
class Image;
}  // namespace petrun::engine

namespace petrun::game {

/// The busy indicator shown while web requests run.
///
/// Responsible for one shared indicator: every request that wants it calls show(), and the first
/// reply, error or completion that arrives calls hide(), so overlapping requests share it, and so
/// does a panel's close button, the one control it lets through. While shown, `loader` (a dim
/// layer over the whole screen that catches every other press) is active and its
/// spinner turns and pulses on unscaled time, so it moves on while the game is paused. It starts
/// hidden and keeps its first instance for the whole app run. The drawing references are set by
/// the builder; an indicator without them keeps only its state.
class WaitingLoader final : public engine::PersistentSingleton<WaitingLoader> {
 public:
  PETRUN_COMPONENT(WaitingLoader)

  /// Spinner frames per second, and the period (s) and depth of its pulse.
  static constexpr float kFramesPerSecond = 12.0f;
  static constexpr float kPulseSeconds = 0.8f;
  static constexpr float kPulseDepth = 0.08f;

  void update() override;

  void show();
  void hide();
  bool isShown() const { return shown_; }

  /// The indicator object, active while shown.
  engine::GameObject* loader = nullptr;
  /// The turning picture and the sprite names of its frames, in order.
  engine::Image* spinner = nullptr;
  std::vector<std::string> spinnerFrames;
  /// The subscriptions that show and hide the indicator as web requests start and end, set by the
  /// builder; they end with the indicator.
  engine::Connection busyLink, idleLink;

 private:
  void showAnimationAt(float seconds);

  bool shown_ = false;
  /// Unscaled seconds since the indicator was last shown.
  float shownFor_ = 0.0f;
};

}  // namespace petrun::game
