#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vec2.h"

namespace petrun::game {

/// Keeps a full-screen picture covering the whole screen without distortion.
///
/// Responsible for sizing its own rectangle (centred on the canvas) so the picture keeps its
/// proportions and overflows on the side the screen is relatively shorter in; checked every
/// frame, so it follows window resizes. Without a display it keeps the size it was built with.
class CoverBackground final : public engine::Component {
 public:
  PETRUN_COMPONENT(CoverBackground)

  /// The picture's size in reference units at the reference screen (its native proportions).
  static constexpr engine::Vec2 kPictureSize{1920.0f, 1080.0f};

  void awake() override { fit(); }
  void lateUpdate() override { fit(); }

  /// The covering size on a canvas of `canvasSize` reference units.
  static engine::Vec2 coverSize(engine::Vec2 canvasSize);

 private:
  void fit();
};

}  // namespace petrun::game
