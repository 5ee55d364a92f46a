#pragma once

#include <cstdint>

#include "engine/device/Haptics.h"

struct _SDL_GameController;

namespace petrun::engine {
class Log;
}

namespace petrun::platform {

/// Motor strengths (0..65535) and length of one rumble.
struct RumbleStrength {
  std::uint16_t lowFrequency;
  std::uint16_t highFrequency;
  std::uint32_t milliseconds;
};

/// The rumble that plays an impact of the given strength.
RumbleStrength rumbleFor(engine::HapticImpact strength);

/// Haptics as game-controller rumble over SDL.
///
/// Responsible for rumbling the first attached game controller on each impact, and for doing
/// nothing when there is none. SDL's game-controller subsystem is started on the first impact
/// and only then; when it cannot start, a warning is logged once and every impact is ignored.
/// Newly attached controllers are found once SDL's event pump (run by the window) has seen them.
class SdlRumbleHaptics final : public engine::Haptics {
 public:
  /// `log` may be null.
  explicit SdlRumbleHaptics(engine::Log* log = nullptr);
  ~SdlRumbleHaptics() override;
  SdlRumbleHaptics(const SdlRumbleHaptics&) = delete;
  SdlRumbleHaptics& operator=(const SdlRumbleHaptics&) = delete;

  void impact(engine::HapticImpact strength) override;
  /// Starts the subsystem if needed and tells whether a controller can rumble now.
  bool controllerAttached();

 private:
  enum class Subsystem { NotStarted, Running, Failed };

  bool startSubsystem();
  /// The open controller, reopening the first attached one when it was unplugged; may be null.
  _SDL_GameController* currentController();

  engine::Log* log_;
  Subsystem subsystem_ = Subsystem::NotStarted;
  _SDL_GameController* controller_ = nullptr;
};

}  // namespace petrun::platform
