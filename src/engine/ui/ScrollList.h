#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vec2.h"

namespace petrun::engine {

class RectTransform;

/// A vertical scrolling list: a viewport (this element) showing part of a taller content
/// element (a child), clipped to the viewport.
///
/// Responsible for the scroll offset (reference units from the top, kept between 0 and content
/// height minus viewport height) and placing the content at it. The mouse wheel scrolls it;
/// pressing inside and dragging more than a few pixels drags the content with the pointer,
/// and a press that turns into a drag no longer clicks the button it started on.
class ScrollList : public Component {
  PETRUN_COMPONENT(ScrollList)

 public:
  /// Reference units scrolled by one wheel notch.
  static constexpr float kWheelStep = 90.0f;
  /// Screen pixels the pointer moves before a press becomes a drag.
  static constexpr float kDragThresholdPixels = 12.0f;

  /// The content: a child anchored to the viewport's top; its sizeDelta.y is its height.
  void setContent(RectTransform* content);
  RectTransform* content() const { return content_; }

  float scrollOffset() const { return offset_; }
  void setScrollOffset(float offset);
  void scrollBy(float delta) { setScrollOffset(offset_ + delta); }
  /// The largest offset: content height minus viewport height, at least 0.
  float maxScrollOffset() const;
  /// 0 at the top, 1 at the bottom.
  float normalizedPosition() const;

  /// A wheel turn over the list: positive notches scroll towards the top.
  void wheel(float notches) { scrollBy(-notches * kWheelStep); }
  /// The UI event system reports a press inside the list, in screen pixels.
  void beginPointerPress(Vec2 pixels);
  bool dragging() const { return dragging_; }

  void start() override;
  void update() override;
  void onDisable() override;

 private:
  void placeContent();
  float viewportHeight() const;
  void cancelPressesInside();

  RectTransform* content_ = nullptr;
  float offset_ = 0.0f;
  bool pressActive_ = false;
  bool dragging_ = false;
  Vec2 pressAt_{0.0f, 0.0f};
  Vec2 lastPointer_{0.0f, 0.0f};
};

}  // namespace petrun::engine
