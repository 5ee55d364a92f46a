#pragma once

#include <array>
#include <string_view>

#include "engine/core/Vec2.h"
#include "engine/render/Color.h"
#include "game/run/AmbientParticles.h"

namespace petrun::game {

/// Half the height of the resting run view, world units (the camera's orthographic size); the jump
/// zoom opens it to 8 and lifts the camera by 3, so the view's bottom edge stays where it is.
inline constexpr float kRestingViewHalfHeight = 5.0f;

/// The hero's feel: with gravity 4 g a press gives 13 m/s for a hop of about 2.1 m and 0.65 s;
/// holding adds 5.7 m/s on the 15th frame for about 2.9 m and 0.85 s. A top bounce (20 m/s) flies
/// about 1 s. Every hole of up to 4.5 m is cleared by a hop at 10 m/s.
struct HeroTuning {
  float mass = 1.0f;                  ///< kilograms
  float gravityScale = 4.0f;
  float jumpAmount = 650.0f;          ///< newtons for one physics step
  engine::Vec2 bodySize{0.9f, 1.2f};  ///< metres
  float startX = 4.0f;                ///< world x at the start of a run
  /// The hero runs this far left of the rig's centre, so the view shows more of what is ahead.
  float rigOffset = -5.0f;
  engine::Vec2 petSize{2.2f, 2.2f};
  engine::Vec2 shadowSize{1.6f, 0.4f};
  engine::Vec2 auraSize{2.6f, 2.6f};
  /// The magnet's pull zone around the hero, metres.
  engine::Vec2 magnetZone{14.0f, 12.0f};
};

/// How one environment looks beyond its level files: its title in object names, the sky colour
/// behind its backgrounds and the motion of its ambient particles (sizes in world units, speeds in
/// world units per second; the sprite is the environment's `_particle` picture).
struct EnvironmentLook {
  std::string_view title;
  engine::Color sky;
  AmbientStyleDef ambient;
};

/// The hero's tuning of every run.
const HeroTuning& heroTuning();
/// The six environments' looks, by environment index (Snow, Desert, Jungle, City, Factory, Space).
const std::array<EnvironmentLook, 6>& environmentLooks();

}  // namespace petrun::game
