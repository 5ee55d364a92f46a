#pragma once

#include "engine/core/Vec2.h"

namespace petrun::engine {
class GameObject;
}

namespace petrun::game {

/// Seconds a panel takes to grow to its size when it opens.
inline constexpr float kPopInSeconds = 0.15f;

/// Opens a panel with a small spring: its scale is set to `from` and tweened to 1 over 0.15 s
/// with a back ease-out (scaled time). Any running tween of the panel is cancelled first.
void popIn(engine::GameObject& panel, engine::Vec2 from);

}  // namespace petrun::game
