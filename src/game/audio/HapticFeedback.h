#pragma once

#include <string_view>

namespace petrun::engine {
class Engine;
}  // namespace petrun::engine

namespace petrun::game {

/// The short impacts the run plays on the device's haptics facility.
///
/// Responsible for the kinds and the vibration switch: unless the "vibrationKey" preference is
/// non-zero, "LIGHT", "MEDIUM" and "HARD" play a light, medium and heavy impact; any other kind
/// does nothing. The facility is the `engine::Haptics` the app provides through the engine's
/// services; without one nothing plays.
class HapticFeedback {
 public:
  HapticFeedback() = delete;

  /// Main thread; returns at once (the impact plays on the device).
  static void playHaptic(engine::Engine& engine, std::string_view kind);
};

}  // namespace petrun::game
