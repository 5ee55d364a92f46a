/*
 * Turns an offset into the content's vertical position and lets a held pointer change that offset.
 * A press reported through beginPointerPress just arms the list; update() then watches the pointer
 * each frame, starts a drag past the threshold and feeds the movement to scrollBy. Offset changes
 * go through setScrollOffset, which clamps before placing the content.
 */
#include "engine/ui/ScrollList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace petrun::engine {

void ScrollList::setContent(RectTransform* content) {
  content_ = content;
  placeContent();
}

void ScrollList::setScrollOffset(float offset) {
  offset_ = std::clamp(offset, 0.0f, maxScrollOffset());
  placeContent();
}

float ScrollList::viewportHeight() const {
  const RectTransform* own = getComponent<RectTransform>();
  if (own == nullptr) return 0.0f;
  // Before the first layout pass the size is only known for a fixed-size viewport.
  return own->rectSize().y > 0.0f ? own->rectSize().y : own->sizeDelta().y;
}

// Content 900 high in a 600 viewport gives 300; content shorter than the viewport gives 0, which
// keeps the clamp's bounds in order.
float ScrollList::maxScrollOffset() const {
  if (content_ == nullptr) return 0.0f;
  return std::max(0.0f, content_->sizeDelta().y - viewportHeight());
}

float ScrollList::normalizedPosition() const {
  const float max = maxScrollOffset();
  return max > 0.0f ? offset_ / max : 0.0f;
}

void ScrollList::placeContent() {
  if (content_ == nullptr) return;
  content_->setAnchoredPosition({content_->anchoredPosition().x, offset_});
}

void ScrollList::beginPointerPress(Vec2 pixels) {
  pressActive_ = true;
  dragging_ = false;
  pressAt_ = pixels;
  lastPointer_ = pixels;
}

void ScrollList::start() { setScrollOffset(offset_); }

void ScrollList::update() {
  if (!pressActive_) return;
  Input& input = engine().input();
  if (!input.pointer()) {
    pressActive_ = false;
    dragging_ = false;
    return;
  }
  const Vec2 pointer = input.pointerPosition();
  if (!dragging_ && std::hypot(pointer.x - pressAt_.x, pointer.y - pressAt_.y) > kDragThresholdPixels) {
    dragging_ = true;
    // Clears the pressed state now, so the release at the end of the drag finds nothing to click.
    cancelPressesInside();
  }
  if (dragging_) {
    const RectTransform* own = getComponent<RectTransform>();
    const float pixelsPerUnit = own != nullptr && own->pixelScale() > 0.0f ? own->pixelScale() : 1.0f;
    // The content follows the pointer: moving it up (screen y falls) scrolls towards the bottom.
    scrollBy((lastPointer_.y - pointer.y) / pixelsPerUnit);
  }
  // Updated before the threshold is passed too, so a starting drag scrolls by one frame's movement
  // instead of jumping.
  lastPointer_ = pointer;
}

void ScrollList::onDisable() {
  pressActive_ = false;
  dragging_ = false;
}

void ScrollList::cancelPressesInside() {
  for (Selectable* control : gameObject().getComponentsInChildren<Selectable>()) control->cancelPress();
}

}  // namespace petrun::engine
