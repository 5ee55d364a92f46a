/*
 * Turns the elements of a canvas into draw calls on the render device. paint sets up the screen
 * rectangle and clip state, then UiLayout::walk hands over one element at a time; paintElement
 * culls it, sets its clip and passes it to the image and text painters. Sizes here are screen
 * pixels, and element.pixelScale converts reference units to them. The painters rely on paint
 * having set screenRect_ and clip_ first, while reported_ lasts across frames.
 */
#include "engine/ui/CanvasPainter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/services/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"

namespace petrun::engine {
namespace {

// Rounds to whole pixels but never below 1, so a rectangle 0.3 pixels wide still asks for a sprite
// one pixel wide.
int pixels(float value) { return std::max(1, static_cast<int>(std::lround(value))); }

// The two shades multiply: a control both pressed and dimmed has its colours scaled by 0.8 * 0.6 =
// 0.48 and its alpha by 0.7.
Color elementTint(Color color, const UiElement& element) {
  if (element.pressed) color = color * Color{CanvasPainter::kPressedShade, CanvasPainter::kPressedShade, CanvasPainter::kPressedShade, 1.0f};
  if (element.dimmed) color = color * Color{CanvasPainter::kDimmedShade, CanvasPainter::kDimmedShade, CanvasPainter::kDimmedShade, CanvasPainter::kDimmedAlpha};
  return color;
}

// Horizontal and vertical position of a text's box inside its rectangle, as fractions 0..1.
float alignX(Text::Align a) {
  switch (a) {
    case Text::Align::UpperLeft: case Text::Align::MiddleLeft: case Text::Align::LowerLeft: return 0.0f;
    case Text::Align::UpperRight: case Text::Align::MiddleRight: case Text::Align::LowerRight: return 1.0f;
    default: return 0.5f;
  }
}
float alignY(Text::Align a) {
  switch (a) {
    case Text::Align::UpperLeft: case Text::Align::UpperCenter: case Text::Align::UpperRight: return 0.0f;
    case Text::Align::LowerLeft: case Text::Align::LowerCenter: case Text::Align::LowerRight: return 1.0f;
    default: return 0.5f;
  }
}
TextLineAlign lineAlign(Text::Align a) {
  const float x = alignX(a);
  // Exact float comparison works here because alignX returns only the literals 0, 0.5 and 1.
  return x == 0.0f ? TextLineAlign::Left : x == 1.0f ? TextLineAlign::Right : TextLineAlign::Center;
}

// The smaller ratio decides, and the rest is split evenly: a 50 x 50 sprite in a 200 x 100
// rectangle scales by min(4, 2) = 2 to 100 x 100 and starts 50 pixels in from the left. A sprite
// without a usable size gets the whole rectangle, which also avoids dividing by zero.
PixelRect fitInside(const PixelRect& rect, PixelSize native) {
  if (native.width <= 0 || native.height <= 0) return rect;
  const float scale = std::min(rect.w / static_cast<float>(native.width), rect.h / static_cast<float>(native.height));
  const float w = static_cast<float>(native.width) * scale;
  const float h = static_cast<float>(native.height) * scale;
  return {rect.x + (rect.w - w) * 0.5f, rect.y + (rect.h - h) * 0.5f, w, h};
}

}  // namespace

void CanvasPainter::paint(Canvas& canvas, PixelSize screen) {
  screenRect_ = {0.0f, 0.0f, static_cast<float>(screen.width), static_cast<float>(screen.height)};
  // The remembered clip and the device's clip are reset together, because useClip skips the device
  // call when the two are assumed equal.
  clip_.reset();
  device_.setClipRect(std::nullopt);
  UiLayout::walk(canvas, screen, [this](const UiElement& element) { paintElement(element); });
  // Leaves the device unclipped for whatever is drawn after this canvas.
  useClip(std::nullopt);
}

void CanvasPainter::useClip(const std::optional<PixelRect>& clip) {
  // Neighbouring elements often share a clip, so the device is told only about changes.
  if (clip == clip_) return;
  clip_ = clip;
  device_.setClipRect(clip);
}

void CanvasPainter::paintElement(const UiElement& element) {
  const Image* image = element.object.getComponent<Image>();
  const Text* text = element.object.getComponent<Text>();
  const bool drawsImage = image != nullptr && image->enabled();
  // An empty text still counts while its caret is visible, so a focused empty field shows where
  // typing will go.
  const bool drawsText = text != nullptr && text->enabled() && (!text->text().empty() || text->caretVisible());
  if (!drawsImage && !drawsText) return;
  const PixelRect visible = element.clip ? element.clip->intersection(screenRect_) : screenRect_;
  // Text may overflow its rectangle, so only images are culled by their own rectangle.
  if (visible.w <= 0.0f || visible.h <= 0.0f) return;
  // Set only once something may be drawn, so culled elements cause no clip changes.
  useClip(element.clip);
  // The image goes first, so a text on the same object lies on top of it.
  if (drawsImage && element.rect.overlaps(visible)) paintImage(*image, element);
  if (drawsText) paintText(*text, element);
}

void CanvasPainter::paintImage(const Image& image, const UiElement& element) {
  const Color tint = elementTint(image.color(), element);
  if (tint.a <= 0.0f || element.rect.w <= 0.0f || element.rect.h <= 0.0f) return;
  const PixelRect& rect = element.rect;
  if (image.type() == Image::Type::Filled) {
    FillDraw fill;
    if (!image.sprite().empty()) fill.texture = device_.sprite(image.sprite(), pixels(rect.w), pixels(rect.h));
    // A named sprite that yields no texture draws nothing, rather than an untextured shape in the
    // tint colour.
    if (!image.sprite().empty() && !fill.texture) return;
    fill.dest = rect;
    fill.tint = tint;
    fill.method = image.fillMethod();
    fill.origin = image.fillOrigin();
    fill.clockwise = image.fillClockwise();
    fill.amount = image.fillAmount();
    device_.drawFilled(fill);
    return;
  }
  if (image.sprite().empty()) {
    QuadDraw quad;
    quad.dest = rect;
    quad.tint = tint;
    device_.drawQuad(quad);
    return;
  }
  // A border of 0 falls through to the plain path; paintSliced divides by the border and relies on
  // this check.
  if (image.type() == Image::Type::Sliced && image.sliceBorder() > 0.0f) {
    paintSliced(image, element, tint);
    return;
  }
  QuadDraw quad;
  quad.dest = rect;
  if (image.preserveAspect()) {
    // Fitting comes before the sprite is requested, so the texture is asked for at the size it
    // will be drawn. If the native size is unknown, the full rectangle stays.
    if (auto native = device_.spriteNativeSize(image.sprite())) quad.dest = fitInside(rect, *native);
  }
  quad.texture = device_.sprite(image.sprite(), pixels(quad.dest.w), pixels(quad.dest.h));
  if (!quad.texture) return;
  quad.tint = tint;
  device_.drawQuad(quad);
}

// Cuts the sprite into a 3 x 3 grid. With a border of 20, a pixelScale of 1.5 and a 64 x 64
// sprite, corners are 30 pixels on screen, the multiple is ceil(1.5) = 2, and a 128 x 128 texture
// is requested, whose slice lines lie 40 pixels from its edges.
void CanvasPainter::paintSliced(const Image& image, const UiElement& element, Color tint) {
  const auto native = device_.spriteNativeSize(image.sprite());
  if (!native) return;
  const PixelRect& rect = element.rect;
  // Corners are drawn `border` reference units wide, shrunk when the rectangle is too small.
  float corner = image.sliceBorder() * element.pixelScale;
  // Capped at half of each side so opposite corners meet instead of overlapping: a rectangle 40
  // pixels wide allows corners of at most 20.
  corner = std::min({corner, rect.w * 0.5f, rect.h * 0.5f});
  // Rasterise the sprite at a whole multiple of its own size, at least as large as drawn, so the
  // slice lines fall on whole texture pixels (source rectangles are whole pixels).
  const float multiple = std::max(1.0f, std::ceil(corner / image.sliceBorder()));
  const TextureInfo texture = device_.sprite(image.sprite(), pixels(static_cast<float>(native->width) * multiple),
                                             pixels(static_cast<float>(native->height) * multiple));
  if (!texture) return;
  // Measured from the texture actually received, so the slice lines still match if its size
  // differs from the request.
  const float sx = static_cast<float>(texture.width) / static_cast<float>(native->width);
  const float sy = static_cast<float>(texture.height) / static_cast<float>(native->height);
  const float srcBorderX = image.sliceBorder() * sx;
  const float srcBorderY = image.sliceBorder() * sy;
  const float srcX[4] = {0.0f, srcBorderX, static_cast<float>(texture.width) - srcBorderX, static_cast<float>(texture.width)};
  const float srcY[4] = {0.0f, srcBorderY, static_cast<float>(texture.height) - srcBorderY, static_cast<float>(texture.height)};
  // Slice lines on whole pixels: neighbouring pieces then meet without a seam.
  const float dstX[4] = {std::round(rect.x), std::round(rect.x + corner), std::round(rect.right() - corner), std::round(rect.right())};
  const float dstY[4] = {std::round(rect.y), std::round(rect.y + corner), std::round(rect.bottom() - corner), std::round(rect.bottom())};
  QuadDraw quad;
  quad.texture = texture;
  quad.tint = tint;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      quad.dest = {dstX[col], dstY[row], dstX[col + 1] - dstX[col], dstY[row + 1] - dstY[row]};
      // The middle row or column collapses to nothing when the corners meet, and is skipped.
      if (quad.dest.w <= 0.0f || quad.dest.h <= 0.0f) continue;
      quad.source = PixelRect{srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row]};
      device_.drawQuad(quad);
    }
  }
}

void CanvasPainter::paintText(const Text& text, const UiElement& element) {
  // A label scaled by its own transform (a scale tween) is rendered at its unscaled size and drawn
  // scaled: one text texture for the whole tween instead of a new one every frame.
  const Vec2 ownScale = element.object.transform().localScale();
  // Only the vertical scale is used, and its sign is dropped. A scale of 0 counts as 1 to avoid
  // dividing by zero. With a pixelScale of 1.8 and an own scale of 1.2, a font size of 40 is
  // rendered at 40 * 1.5 = 60 pixels and drawn at 72.
  const float drawScale = ownScale.y != 0.0f ? std::abs(ownScale.y) : 1.0f;
  const float pixelScale = element.pixelScale / drawScale;
  TextStyle style;
  style.pixelSize = static_cast<int>(std::lround(text.fontSize() * pixelScale));
  // A font that rounds to nothing ends the drawing here, caret included.
  if (style.pixelSize <= 0) return;
  // Alpha (fades) goes through the tint so a fading label keeps its one texture.
  Color color = text.color();
  // White carries only the alpha and the control's shades; the text's own colour is already in the
  // texture and must not be multiplied in twice.
  const Color tint = elementTint(Color{1.0f, 1.0f, 1.0f, color.a}, element);
  color.a = 1.0f;
  style.color = color;
  style.bold = text.bold();
  style.effect = text.effect();
  style.effectColor = text.effectColor();
  style.effectPixels = std::max(1, static_cast<int>(std::lround(text.effectDistance() * pixelScale)));
  // Wrapping happens in the texture's unscaled pixels, so the rectangle's width is divided by
  // drawScale first.
  style.wrapWidth = text.wrap() ? std::max(1, static_cast<int>(element.rect.w / drawScale)) : 0;
  style.lineAlign = lineAlign(text.alignment());

  const PixelRect& rect = element.rect;
  const std::string* shown = &text.text();
  // Wrapped texts break into lines and edited fields scroll to their end, so neither is shrunk or
  // cut.
  if (!text.wrap() && !text.keepEndVisible() && !text.text().empty()) {
    // A shadow widens the drawn text by its offset; an outline's margin is drawn past the box.
    const int shadow = style.effect == TextEffect::Shadow ? style.effectPixels : 0;
    // Measures a candidate at a trial size with the rest of the style unchanged, so fitTo compares
    // widths that match what is rendered.
    const auto width = [this, &style, shadow](std::string_view candidate, int pixelSize) {
      TextStyle measured = style;
      measured.pixelSize = pixelSize;
      return static_cast<float>(device_.measureText(candidate, measured).width + shadow);
    };
    // In the label's own (unscaled) pixels; one pixel of slack: the rectangle's edges are rounded
    // separately from the text's width.
    const int room = static_cast<int>(std::floor(rect.w / drawScale + 1.0f));
    const int minPixelSize = std::max(1, static_cast<int>(std::lround(text.minFontSize() * pixelScale)));
    const TextFit& fit = text.fitTo(room, style.pixelSize, minPixelSize, width);
    style.pixelSize = fit.pixelSize;
    shown = &fit.text;
    // firstReportOf is asked last because it records the text as reported; a text that fits must
    // not be recorded.
    if ((!fit.fits || fit.cut) && firstReportOf(text)) {
      const std::string label = pathOf(element.object) + " \"" + text.text() + "\"";
      if (!fit.fits) {
        log_->warning("Text wider than its box: " + label + " is " +
                      std::to_string(std::lround(width(fit.text, fit.pixelSize) * drawScale)) + " px in " +
                      std::to_string(std::lround(rect.w)) + " px");
      } else {
        log_->info("Text cut to fit its box: " + label + " shows \"" + fit.text + "\"");
      }
    }
  }
  const TextureInfo texture = device_.text(*shown, style);
  const float margin = style.effect == TextEffect::Outline ? static_cast<float>(style.effectPixels) * drawScale : 0.0f;
  const float textureW = texture ? static_cast<float>(texture.width) * drawScale : 0.0f;
  const float textureH = texture ? static_cast<float>(texture.height) * drawScale : 0.0f;
  // The outline's margin is taken off both sides, so alignment places the letters themselves; the
  // quad below is shifted back by the margin.
  const float w = texture ? textureW - 2.0f * margin : 0.0f;
  // Without a texture the line height is measured instead, which gives the caret its height.
  const float h = texture ? textureH - 2.0f * margin : static_cast<float>(device_.measureText("", style).height) * drawScale;
  const float caretWidth = std::max(2.0f, std::round(3.0f * element.pixelScale));
  // Two caret widths are kept free after the text. In a 300-pixel box with a 3-pixel caret, a text
  // wider than 294 is aligned by its end, and its start runs out to the left.
  const bool showEnd = text.keepEndVisible() && w + 2.0f * caretWidth > rect.w;
  const float x = std::round(showEnd ? rect.right() - w - 2.0f * caretWidth : rect.x + (rect.w - w) * alignX(text.alignment()));
  const float y = std::round(rect.y + (rect.h - h) * alignY(text.alignment()));
  if (texture && tint.a > 0.0f) {
    QuadDraw quad;
    quad.texture = texture;
    quad.dest = {x - margin, y - margin, textureW, textureH};
    quad.tint = tint;
    device_.drawQuad(quad);
  }
  if (text.caretVisible()) {
    QuadDraw caret;
    // Half a caret width after the text, using the middle 80% of the line height.
    caret.dest = {x + w + caretWidth * 0.5f, y + h * 0.1f, caretWidth, h * 0.8f};
    caret.tint = text.color();
    device_.drawQuad(caret);
  }
}

bool CanvasPainter::firstReportOf(const Text& text) {
  // The text's hash is part of the key, so a label is reported again when its text changes but not
  // on every frame.
  const std::pair<const Text*, std::size_t> key{&text, std::hash<std::string>{}(text.text())};
  if (log_ == nullptr || reported_.count(key) != 0) return false;
  reported_.insert(key);
  return true;
}

std::string CanvasPainter::pathOf(const GameObject& object) {
  std::string path = object.name();
  // Each ancestor is put in front, so the result reads from the root down, as in
  // "Panel/Row/Label".
  for (const GameObject* parent = object.parent(); parent != nullptr; parent = parent->parent()) path = parent->name() + "/" + path;
  return path;
}

}  // namespace petrun::engine
