#pragma once

#include <cmath>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ObjectWalk.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Selectable.h"

namespace petrun::engine {

/// One UI element as the layout pass reaches it.
struct UiElement {
  GameObject& object;
  PixelRect rect;                  ///< screen pixels
  std::optional<PixelRect> clip;   ///< drawing and hits are limited to this; nullopt: unclipped
  float pixelScale;                ///< screen pixels per reference unit of this element
  bool pressed;                    ///< inside a pressed control
  bool dimmed;                     ///< inside a control that is not interactable
};

/// The layout pass of a canvas: places every active element below it on the screen.
///
/// Responsible for turning anchors, pivots, anchored positions, sizes and scales into screen
/// rectangles, parents before children in sibling order (the drawing order), clipping the
/// content of scroll lists and input fields to their rectangle, and shrinking a pressed button
/// slightly. Each
/// RectTransform records where it was placed. It allocates nothing.
class UiLayout {
 public:
  /// Scale of a pressed button about its pivot.
  static constexpr float kPressedScale = 0.95f;

  /// Calls visit(const UiElement&) for the canvas's object and every active object below it.
  template <class F>
  static void walk(Canvas& canvas, PixelSize screen, F&& visit) {
    if (screen.width <= 0 || screen.height <= 0) return;
    const Vec2 size = Canvas::referenceSize(screen);
    const Context context{Canvas::scaleFactor(screen), static_cast<float>(screen.height)};
    const Frame root{0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, size.x, size.y};
    GameObject& object = canvas.gameObject();
    const PixelRect full{0.0f, 0.0f, static_cast<float>(screen.width), static_cast<float>(screen.height)};
    visit(UiElement{object, full, std::nullopt, context.scale, false, false});
    forEachChild(object, [&](GameObject& child) { walkElement(child, root, context, std::nullopt, false, false, visit); });
  }

 private:
  // Maps an element's local rectangle (x, y, w, h) into canvas units: origin + scale * local.
  struct Frame {
    float ox, oy, sx, sy;
    float x, y, w, h;
  };
  struct Context {
    float scale;         // screen pixels per canvas unit
    float screenHeight;  // pixels
  };

  static Frame childFrame(GameObject& object, const Frame& parent, float extraScale) {
    const Transform& transform = object.transform();
    const Vec2 scale = transform.localScale();
    const RectTransform* rt = object.getComponent<RectTransform>();
    Frame frame{};
    frame.sx = parent.sx * scale.x * extraScale;
    frame.sy = parent.sy * scale.y * extraScale;
    if (rt == nullptr) {
      const Vec2 p = transform.localPosition();
      frame.ox = parent.ox + parent.sx * p.x;
      frame.oy = parent.oy + parent.sy * p.y;
      frame.x = parent.x;
      frame.y = parent.y;
      frame.w = parent.w;
      frame.h = parent.h;
      return frame;
    }
    const float minX = parent.x + parent.w * rt->anchorMin().x;
    const float minY = parent.y + parent.h * rt->anchorMin().y;
    const float spanX = parent.w * (rt->anchorMax().x - rt->anchorMin().x);
    const float spanY = parent.h * (rt->anchorMax().y - rt->anchorMin().y);
    const Vec2 position = rt->anchoredPosition();
    const float pivotX = minX + spanX * rt->pivot().x + position.x;
    const float pivotY = minY + spanY * rt->pivot().y + position.y;
    frame.ox = parent.ox + parent.sx * pivotX;
    frame.oy = parent.oy + parent.sy * pivotY;
    frame.w = spanX + rt->sizeDelta().x;
    frame.h = spanY + rt->sizeDelta().y;
    frame.x = -frame.w * rt->pivot().x;
    frame.y = -frame.h * rt->pivot().y;
    return frame;
  }

  static PixelRect toScreen(const Frame& f, const Context& c) {
    float x = f.ox + f.sx * f.x;
    float y = f.oy + f.sy * f.y;
    float w = f.sx * f.w;
    float h = f.sy * f.h;
    if (w < 0.0f) {
      x += w;
      w = -w;
    }
    if (h < 0.0f) {
      y += h;
      h = -h;
    }
    return {x * c.scale, c.screenHeight - (y + h) * c.scale, w * c.scale, h * c.scale};
  }

  // Scroll lists and input fields show their content only inside their own rectangle.
  static bool clipsChildren(const GameObject& object) {
    const ScrollList* list = object.getComponent<ScrollList>();
    if (list != nullptr && list->enabled()) return true;
    const InputField* field = object.getComponent<InputField>();
    return field != nullptr && field->enabled();
  }

  template <class F>
  static void walkElement(GameObject& object, const Frame& parent, const Context& context,
                          std::optional<PixelRect> clip, bool pressed, bool dimmed, F& visit) {
    if (!object.activeSelf()) return;
    const Selectable* control = object.getComponent<Selectable>();
    const bool pressedHere = control != nullptr && control->pressed();
    const bool shrink = pressedHere && object.getComponent<Button>() != nullptr;
    const Frame frame = childFrame(object, parent, shrink ? kPressedScale : 1.0f);
    const PixelRect rect = toScreen(frame, context);
    const float pixelScale = context.scale * std::abs(frame.sy);
    if (RectTransform* rt = object.getComponent<RectTransform>()) rt->recordLayout(rect, {frame.w, frame.h}, pixelScale);
    pressed = pressed || pressedHere;
    dimmed = dimmed || (control != nullptr && !control->interactable());
    visit(UiElement{object, rect, clip, pixelScale, pressed, dimmed});
    if (clipsChildren(object)) clip = clip ? clip->intersection(rect) : rect;
    forEachChild(object, [&](GameObject& child) { walkElement(child, frame, context, clip, pressed, dimmed, visit); });
  }
};

}  // namespace petrun::engine
