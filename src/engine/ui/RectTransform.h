#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vec2.h"
#include "engine/render/RenderTypes.h"

namespace petrun::engine {

/// The rectangle of a UI element inside its parent's rectangle (reference units, y up).
///
/// Responsible for the layout values: anchors (fractions of the parent's rectangle that the
/// element's corners follow), pivot (the fraction of the element's own rectangle that its
/// position and scale refer to), the anchored position (the pivot's offset from the anchor
/// point; it is the object's transform local position, so position tweens move UI elements)
/// and sizeDelta (the size when both anchors are equal; otherwise what is added to the
/// anchored area). The object's local scale scales the element and its children about the pivot.
/// After each layout pass it remembers where it was placed on screen.
class RectTransform : public Component {
  PETRUN_COMPONENT(RectTransform)

 public:
  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  void setAnchors(Vec2 min, Vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
  }
  /// Both anchors at one point of the parent (0,0 bottom left .. 1,1 top right).
  void setAnchor(Vec2 point) { setAnchors(point, point); }
  Vec2 pivot() const { return pivot_; }
  void setPivot(Vec2 pivot) { pivot_ = pivot; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  void setSizeDelta(Vec2 size) { sizeDelta_ = size; }
  Vec2 anchoredPosition() const;
  void setAnchoredPosition(Vec2 position);
  /// Anchors at the parent's corners: the element covers the parent, grown by sizeDelta.
  void stretchToParent() {
    setAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    sizeDelta_ = {0.0f, 0.0f};
  }

  /// Where the last layout pass put the element: screen pixels (origin top left).
  PixelRect screenRect() const { return screenRect_; }
  /// The element's size in its own (unscaled) reference units at the last layout pass.
  Vec2 rectSize() const { return rectSize_; }
  /// Screen pixels per own reference unit at the last layout pass.
  float pixelScale() const { return pixelScale_; }
  void recordLayout(PixelRect screenRect, Vec2 rectSize, float pixelScale) {
    screenRect_ = screenRect;
    rectSize_ = rectSize;
    pixelScale_ = pixelScale;
  }


 private:
  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100.0f, 100.0f};
  PixelRect screenRect_;
  Vec2 rectSize_{0.0f, 0.0f};
  float pixelScale_ = 0.0f;
};

}  // namespace petrun::engine
