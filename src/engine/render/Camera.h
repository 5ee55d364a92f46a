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
/// y down): the visible height is twice the orthographic size, centred on the camera's position,
/// and the width follows the screen's aspect ratio. With a narrowest kept aspect, a screen
/// narrower than it shows the width that aspect would and more above: the view's bottom edge
/// stays where it is. The render pass draws through the first active camera it finds.
class Camera : public Component {
  PETRUN_COMPONENT(Camera)

 public:
  /// Half the visible height, in world units, on screens at least as wide as the kept aspect.
  float orthographicSize() const { return orthographicSize_; }
  void setOrthographicSize(float worldUnits) { orthographicSize_ = worldUnits; }
  /// Width over height below which the view keeps its width instead of its height; 0 (the
  /// default) keeps the height on every screen.
  float narrowestKeptAspect() const { return narrowestKeptAspect_; }
  void setNarrowestKeptAspect(float aspect) { narrowestKeptAspect_ = aspect; }

  /// Half the visible height and width on a screen of this aspect (width over height), world units.
  Vec2 visibleHalfSize(float aspect) const { return visibleHalfSize(orthographicSize_, narrowestKeptAspect_, aspect); }
  /// The same for a camera of that orthographic size and narrowest kept aspect.
  static Vec2 visibleHalfSize(float orthographicSize, float narrowestKeptAspect, float aspect);
  /// The world point at the centre of a screen of this aspect.
  Vec2 visibleCentre(float aspect) const;
  /// What the screen shows where no sprite is drawn.
  Color backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(Color color) { backgroundColor_ = color; }

  /// Screen pixels per world unit on a screen of this size.
  float pixelsPerUnit(PixelSize screen) const;
  /// The same for a view of that half height (the orthographic size, on a screen at least as
  /// wide as the kept aspect).
  static float pixelsPerUnit(float halfHeight, PixelSize screen);
  Vec2 worldToScreen(Vec2 world, PixelSize screen) const;
  Vec2 screenToWorld(Vec2 pixels, PixelSize screen) const;

  /// The first active and enabled camera of the active scene, else of the persistent one.
  static Camera* findMain(Engine& engine);


 private:
  float orthographicSize_ = 5.0f;
  float narrowestKeptAspect_ = 0.0f;
  Color backgroundColor_ = Color::bytes(25, 32, 48);
};

}  // namespace petrun::engine
