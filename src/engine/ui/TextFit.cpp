#include "engine/ui/TextFit.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Utf8.h"

namespace petrun::engine {

namespace {
constexpr std::string_view kEllipsis = "...";

/// The first `codePoints` characters of `text` with the spaces at their end dropped, then "...".
std::string cutAfter(std::string_view text, int codePoints) {
  std::string_view start = text.substr(0, utf8::prefixBytes(text, codePoints));
  while (!start.empty() && start.back() == ' ') start.remove_suffix(1);
  return std::string(start) + std::string(kEllipsis);
}
}  // namespace

TextFit fitTextToWidth(std::string_view text, float room, int pixelSize, int minPixelSize, const TextWidth& width) {
  minPixelSize = std::clamp(minPixelSize, 1, std::max(1, pixelSize));
  const float whole = width(text, pixelSize);
  if (whole <= room) return {pixelSize, std::string(text), false, true};

  if (minPixelSize < pixelSize) {
    // Width grows about in proportion to the size: start from the size that proportion gives and
    // step down while hinting still leaves the text too wide.
    const int estimate = static_cast<int>(std::floor(static_cast<float>(pixelSize) * room / std::max(whole, 1.0f)));
    int size = std::clamp(estimate, minPixelSize, pixelSize - 1);
    float drawn = width(text, size);
    while (size > minPixelSize && drawn > room) drawn = width(text, --size);
    if (drawn <= room) return {size, std::string(text), false, true};
  }

  // At the smallest size: the longest start that leaves room for "...".
  const int length = utf8::length(text);
  int fitting = -1;
  for (int low = 0, high = length - 1; low <= high;) {
    const int middle = (low + high) / 2;
    if (width(cutAfter(text, middle), minPixelSize) <= room) {
      fitting = middle;
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  if (fitting < 0) return {minPixelSize, std::string(kEllipsis), true, false};
  return {minPixelSize, cutAfter(text, fitting), true, true};
}

}  // namespace petrun::engine
