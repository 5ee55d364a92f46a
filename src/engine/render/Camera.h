#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vec2.h"
#include "engine/render/Color.h"
#include "engine/render/RenderTypes.h"

namespace petrun::engine {

class Engine;

/// An orthographic 2D camera that looks at the world from its transform's position.
///
/// Responsible for the mapping between world units (y up) and screen pixels (origin top left,
/// y down): the visible height is twice the orthographic size and the width follows the
/// screen's aspect ratio. The render pass draws through the first active camera it finds.
class Camera : public Component {
  PETRUN_COMPONENT(Camera)

 public:
  /// Half the visible height, in world units.
  float orthographicSize() const { return orthographicSize_; }
  void setOrthographicSize(float worldUnits) { orthographicSize_ = worldUnits; }
  /// What the screen shows where no sprite is drawn.
  Color backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(Color color) { backgroundColor_ = color; }

  /// Screen pixels per world unit on a screen of this size.
  float pixelsPerUnit(PixelSize screen) const { return pixelsPerUnit(orthographicSize_, screen); }
  /// The same for a camera of that orthographic size.
  static float pixelsPerUnit(float orthographicSize, PixelSize screen);
  Vec2 worldToScreen(Vec2 world, PixelSize screen) const;
  Vec2 screenToWorld(Vec2 pixels, PixelSize screen) const;

  /// The first active and enabled camera of the active scene, else of the persistent one.
  static Camera* findMain(Engine& engine);


 private:
  float orthographicSize_ = 5.0f;
  Color backgroundColor_ = Color::bytes(25, 32, 48);
};

}  // namespace petrun::engine
