#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace petrun::engine {

/// The width in pixels of a one-line text drawn at a font size in pixels.
using TextWidth = std::function<float(std::string_view text, int pixelSize)>;

/// How a one-line text is drawn in a box too narrow for it.
struct TextFit {
  int pixelSize = 0;  ///< the size drawn, from the minimum up to the text's own
  std::string text;   ///< what is drawn: the whole text, or its start followed by "..."
  bool cut = false;   ///< the end of the text was left out
  bool fits = true;   ///< false only when not even "..." fits at the minimum size
};

/// Fits `text` into `room` pixels: at `pixelSize` when it fits there, else at the largest size
/// down to `minPixelSize` at which it fits, else at `minPixelSize` cut after as many characters
/// (code points, spaces before the cut dropped) as leave room for "...". Measures a few sizes and
/// about log2(length) cuts.
TextFit fitTextToWidth(std::string_view text, float room, int pixelSize, int minPixelSize, const TextWidth& width);

}  // namespace petrun::engine
