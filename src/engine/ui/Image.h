#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/render/RenderTypes.h"

namespace petrun::engine {

/// A UI picture filling its element's rectangle: a plain colour, or a sprite tinted by it.
///
/// Responsible for how the picture is drawn: whole, nine-sliced (corners keep their size,
/// edges and centre stretch; for panels and buttons of any size) or filled (only `fillAmount`
/// of it, growing horizontally or sweeping around the centre, for bars and countdowns). A
/// raycast target catches pointer presses, so whatever lies below it is not pressed.
class Image : public Component {
  PETRUN_COMPONENT(Image)

 public:
  enum class Type { Simple, Sliced, Filled };

  Image() = default;
  explicit Image(Color color) : color_(color) {}
  explicit Image(std::string sprite, Color color = Color::white()) : sprite_(std::move(sprite)), color_(color) {}

  /// A file stem in the sprite folder; empty draws a plain rectangle in `color`.
  const std::string& sprite() const { return sprite_; }
  void setSprite(std::string sprite) { sprite_ = std::move(sprite); }
  Color color() const { return color_; }
  void setColor(Color color) { color_ = color; }
  Type type() const { return type_; }
  void setType(Type type) { type_ = type; }

  /// Sliced: the corner size in the sprite's own pixels; drawn at that many reference units.
  float sliceBorder() const { return sliceBorder_; }
  void setSliced(float border) {
    type_ = Type::Sliced;
    sliceBorder_ = border;
  }

  /// Filled: 0..1; values outside are clamped.
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float amount);
  FillMethod fillMethod() const { return fillMethod_; }
  FillOrigin fillOrigin() const { return fillOrigin_; }
  bool fillClockwise() const { return fillClockwise_; }
  void setFilled(FillMethod method, FillOrigin origin = FillOrigin::Left, bool clockwise = true) {
    type_ = Type::Filled;
    fillMethod_ = method;
    fillOrigin_ = origin;
    fillClockwise_ = clockwise;
  }

  /// Simple sprites only: fit inside the rectangle keeping the sprite's proportions.
  bool preserveAspect() const { return preserveAspect_; }
  void setPreserveAspect(bool preserve) { preserveAspect_ = preserve; }

  bool raycastTarget() const { return raycastTarget_; }
  void setRaycastTarget(bool target) { raycastTarget_ = target; }
  /// An overlay (a busy layer over the whole screen) catches every press except those on the
  /// controls beneath it that stay reachable under overlays (Selectable::setReachableUnderOverlays).
  bool overlay() const { return overlay_; }
  void setOverlay(bool overlay) { overlay_ = overlay; }


 private:
  std::string sprite_;
  Color color_ = Color::white();
  Type type_ = Type::Simple;
  float sliceBorder_ = 0.0f;
  float fillAmount_ = 1.0f;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  FillOrigin fillOrigin_ = FillOrigin::Left;
  bool fillClockwise_ = true;
  bool preserveAspect_ = false;
  bool raycastTarget_ = true;
  bool overlay_ = false;
};

}  // namespace petrun::engine
