#pragma once

#include <optional>
#include <cstddef>
#include <set>
#include <string>
#include <utility>

#include "engine/render/RenderDevice.h"

namespace petrun::engine {

class Canvas;
class GameObject;
class Log;
class Image;
class Text;
struct UiElement;

/// Draws a canvas's images and texts through a render device.
///
/// Responsible for the look of each element: plain, nine-sliced and filled images, texts
/// with their alignment, wrapping, outline or shadow, the caret of an edited field, the
/// darker look of pressed controls and the greyed look of disabled ones; elements outside
/// the screen or their clip rectangle are skipped. A one-line text wider than its rectangle is
/// drawn smaller or cut with "..." (`Text::fitTo`, measured through the device); a cut text, and
/// one that not even "..." lets fit, is reported to the log once per label and text, naming the
/// label's path.
class CanvasPainter {
 public:
  /// Pressed controls are drawn with their colours multiplied by this.
  static constexpr float kPressedShade = 0.8f;
  /// Controls that are not interactable: colours and alpha multiplied by these.
  static constexpr float kDimmedShade = 0.6f;
  static constexpr float kDimmedAlpha = 0.7f;

  explicit CanvasPainter(RenderDevice& device, Log* log = nullptr) : device_(device), log_(log) {}

  void paint(Canvas& canvas, PixelSize screen);

 private:
  void paintElement(const UiElement& element);
  void paintImage(const Image& image, const UiElement& element);
  void paintSliced(const Image& image, const UiElement& element, Color tint);
  void paintText(const Text& text, const UiElement& element);
  void useClip(const std::optional<PixelRect>& clip);
  /// True the first time a label is to be reported with its present text (and a log is there).
  bool firstReportOf(const Text& text);
  /// The object's names from its root, joined by "/".
  static std::string pathOf(const GameObject& object);

  RenderDevice& device_;
  Log* log_;
  /// Labels and the hashes of their texts already reported (a lookup allocates nothing).
  std::set<std::pair<const Text*, std::size_t>> reported_;
  PixelRect screenRect_;
  std::optional<PixelRect> clip_;
};

}  // namespace petrun::engine
