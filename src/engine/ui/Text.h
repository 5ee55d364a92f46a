#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/TextFit.h"

namespace petrun::engine {

/// A UI text label drawn inside its element's rectangle.
///
/// Responsible for what the label says and how: size in reference units, weight, colour,
/// alignment in the rectangle, optional wrapping at the rectangle's width, and an outline or
/// drop shadow that keeps it legible on busy backgrounds. A one-line text wider than its
/// rectangle is drawn smaller, down to its minimum size, and cut with "..." when even that is too
/// wide (an input field's label instead shows its end). `text()` stays the whole text; the last
/// fit is kept with the label until the text or its box changes. Labels do not catch pointer
/// presses unless made raycast targets.
class Text : public Component {
  PETRUN_COMPONENT(Text)

 public:
  enum class Align { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

  Text() = default;
  explicit Text(std::string text, float fontSize = 48.0f) : text_(std::move(text)), fontSize_(fontSize) {}

  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }
  /// Reference units (the line height at 1080 pixels of screen height).
  float fontSize() const { return fontSize_; }
  void setFontSize(float size) { fontSize_ = size; }
  /// The smallest size (reference units) a one-line text is shrunk to before it is cut; by
  /// default kDefaultMinFontScale of the font size.
  float minFontSize() const { return minFontSize_ > 0.0f ? minFontSize_ : fontSize_ * kDefaultMinFontScale; }
  void setMinFontSize(float size) { minFontSize_ = size; }
  static constexpr float kDefaultMinFontScale = 0.6f;
  bool bold() const { return bold_; }
  void setBold(bool bold) { bold_ = bold; }
  Color color() const { return color_; }
  void setColor(Color color) { color_ = color; }
  Align alignment() const { return alignment_; }
  void setAlignment(Align alignment) { alignment_ = alignment; }
  bool wrap() const { return wrap_; }
  void setWrap(bool wrap) { wrap_ = wrap; }

  TextEffect effect() const { return effect_; }
  Color effectColor() const { return effectColor_; }
  /// Outline thickness or shadow offset, reference units.
  float effectDistance() const { return effectDistance_; }
  void setOutline(Color color, float distance = 3.0f) { setEffect(TextEffect::Outline, color, distance); }
  void setShadow(Color color, float distance = 4.0f) { setEffect(TextEffect::Shadow, color, distance); }
  void clearEffect() { effect_ = TextEffect::None; }

  bool raycastTarget() const { return raycastTarget_; }
  void setRaycastTarget(bool target) { raycastTarget_ = target; }

  /// Set by an input field while it is being edited and its blinking caret is on.
  bool caretVisible() const { return caretVisible_; }
  void setCaretVisible(bool visible) { caretVisible_ = visible; }
  /// A one-line text wider than its rectangle shows its end (an input field's label).
  bool keepEndVisible() const { return keepEndVisible_; }
  void setKeepEndVisible(bool keep) { keepEndVisible_ = keep; }

  /// What a one-line text is drawn as in a box `room` pixels wide when its own size is
  /// `pixelSize` pixels and its minimum `minPixelSize` (see fitTextToWidth); worked out again only
  /// when the text or one of these changed since the last call (a steady frame allocates nothing).
  /// `width(text, pixelSize)` measures a text at a size.
  template <class Width>
  const TextFit& fitTo(int room, int pixelSize, int minPixelSize, const Width& width) const {
    if (!fitIsFor(room, pixelSize, minPixelSize)) refit(room, pixelSize, minPixelSize, TextWidth(width));
    return fit_;
  }

 private:
  void setEffect(TextEffect effect, Color color, float distance) {
    effect_ = effect;
    effectColor_ = color;
    effectDistance_ = distance;
  }

  /// The inputs of the last fit (with the weight and effect it was measured in), and the fit.
  struct FitKey {
    std::string text;
    int room = -1;
    int pixelSize = 0;
    int minPixelSize = 0;
    bool bold = false;
    TextEffect effect = TextEffect::None;
  };

  bool fitIsFor(int room, int pixelSize, int minPixelSize) const;
  void refit(int room, int pixelSize, int minPixelSize, const TextWidth& width) const;

  std::string text_;
  float fontSize_ = 48.0f;
  float minFontSize_ = 0.0f;
  bool bold_ = false;
  Color color_ = Color::white();
  Align alignment_ = Align::MiddleCenter;
  bool wrap_ = false;
  TextEffect effect_ = TextEffect::None;
  Color effectColor_ = Color::black();
  float effectDistance_ = 3.0f;
  bool raycastTarget_ = false;
  bool caretVisible_ = false;
  bool keepEndVisible_ = false;
  mutable FitKey fitKey_;
  mutable TextFit fit_;
};

}  // namespace petrun::engine
