/*
 * Plays impacts as rumble on a game controller, starting SDL's subsystem and opening a controller
 * only when first needed. Both impact and controllerAttached go through startSubsystem and then
 * currentController, which keeps one controller open between calls.
 */
#include "platform/haptics/SdlRumbleHaptics.h"

#include <SDL.h>

#include <string>

#include "engine/services/Log.h"

namespace petrun::platform {

RumbleStrength rumbleFor(engine::HapticImpact strength) {
  switch (strength) {
    case engine::HapticImpact::Light: return {0x1800, 0x4000, 40};
    case engine::HapticImpact::Medium: return {0x5000, 0x8000, 80};
    case engine::HapticImpact::Heavy: return {0xC000, 0xFFFF, 160};
  }
  // Reached only by a value outside the enumerators, which gives no rumble.
  return {0, 0, 0};
}

SdlRumbleHaptics::SdlRumbleHaptics(engine::Log* log) : log_(log) {}

// The controller is closed before its subsystem stops, and the subsystem is stopped only if this
// object started it.
SdlRumbleHaptics::~SdlRumbleHaptics() {
  if (controller_ != nullptr) SDL_GameControllerClose(controller_);
  if (subsystem_ == Subsystem::Running) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlRumbleHaptics::impact(engine::HapticImpact strength) {
  SDL_GameController* controller = startSubsystem() ? currentController() : nullptr;
  if (controller == nullptr) return;
  RumbleStrength rumble = rumbleFor(strength);
  SDL_GameControllerRumble(controller, rumble.lowFrequency, rumble.highFrequency, rumble.milliseconds);
}

bool SdlRumbleHaptics::controllerAttached() { return startSubsystem() && currentController() != nullptr; }

// A failed start is remembered, so SDL is not asked again and the warning is not repeated.
bool SdlRumbleHaptics::startSubsystem() {
  if (subsystem_ == Subsystem::NotStarted) {
    subsystem_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0 ? Subsystem::Running : Subsystem::Failed;
    if (subsystem_ == Subsystem::Failed && log_ != nullptr) {
      log_->warning(std::string("Haptics: game controllers unavailable (") + SDL_GetError() + "); no rumble");
    }
  }
  return subsystem_ == Subsystem::Running;
}

// The open controller is kept while attached. Once unplugged it is closed, and the search starts
// again from index 0.
SDL_GameController* SdlRumbleHaptics::currentController() {
  if (controller_ != nullptr && SDL_GameControllerGetAttached(controller_) == SDL_TRUE) return controller_;
  if (controller_ != nullptr) SDL_GameControllerClose(controller_);
  controller_ = nullptr;
  // A controller that fails to open leaves controller_ null, so the loop tries the next.
  for (int index = 0; index < SDL_NumJoysticks() && controller_ == nullptr; ++index) {
    if (SDL_IsGameController(index) == SDL_TRUE) controller_ = SDL_GameControllerOpen(index);
  }
  return controller_;
}

}  // namespace petrun::platform
