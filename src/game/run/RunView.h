#pragma once

#include "engine/core/Vec2.h"

namespace petrun::engine {
class Camera;
class Engine;
}  // namespace petrun::engine

namespace petrun::game {

/// The screen shape the run is laid out for. Narrower screens keep its width (the run camera's
/// narrowest kept aspect), so a hazard comes into view as far ahead on every screen; without a
/// display (headless tests) the run is seen at it.
inline constexpr float kRunViewAspect = 16.0f / 9.0f;

/// The part of the world the run's camera shows, world units.
struct RunView {
  engine::Vec2 centre;
  engine::Vec2 halfSize;

  float left() const { return centre.x - halfSize.x; }
  float right() const { return centre.x + halfSize.x; }
  float bottom() const { return centre.y - halfSize.y; }
  float top() const { return centre.y + halfSize.y; }
};

/// Width over height of the display the engine offers, or kRunViewAspect without one.
float screenAspect(engine::Engine& engine);
/// Half the height of the world the run's camera shows at `orthographicSize` on that screen: more
/// than the orthographic size on a screen narrower than kRunViewAspect.
float runViewHalfHeight(engine::Engine& engine, float orthographicSize);
/// What `camera` shows on that screen.
RunView runView(const engine::Camera& camera);

}  // namespace petrun::game
