#pragma once

#include <string_view>

#include "engine/core/Vec2.h"

namespace petrun::engine {

/// Has sprites made ahead of the frame that first draws them, so that frame does not wait for them.
///
/// Responsible for turning a sprite's size in the world into the pixels it will be drawn at on the
/// current screen through a camera of a given orthographic size, and handing it to the render
/// device to make. The front end provides one in the engine's service registry while it exists;
/// without one, art is made when it is first drawn.
class SpritePreparer {
 public:
  virtual ~SpritePreparer() = default;
  /// `sprite` as drawn `worldSize` world units large (unscaled, unrotated) through a camera whose
  /// orthographic size is `orthographicSize`.
  virtual void prepare(std::string_view sprite, Vec2 worldSize, float orthographicSize) = 0;
};

}  // namespace petrun::engine
