#include "engine/render/CoverBands.h"

#include <algorithm>

namespace petrun::engine {

RowSpan CoverBands::shownRows(const PixelRect& area) {
  RowSpan rows{area.y, area.bottom()};
  // A band over the bottom may bring another, shorter one's top into reach, so repeat until still.
  for (bool moved = true; moved && rows.top < rows.bottom;) {
    const float bottom = coveredTo(rows.bottom, true, area.x, area.right());
    const float top = coveredTo(rows.top, false, area.x, area.right());
    moved = bottom < rows.bottom || top > rows.top;
    rows = {top, bottom};
  }
  return rows;
}

float CoverBands::coveredTo(float edge, bool fromBottom, float left, float right) {
  // The bands holding the row at the edge; each covers from the edge to its far side (its top
  // when working up from the bottom). The furthest level every column reaches is one of those
  // sides, so they are tried furthest first.
  levels_.clear();
  for (const PixelRect& band : bands_) {
    if (fromBottom ? band.y < edge && band.bottom() >= edge : band.y <= edge && band.bottom() > edge) {
      levels_.push_back(fromBottom ? band.y : band.bottom());
    }
  }
  if (levels_.empty()) return edge;
  if (fromBottom) {
    std::sort(levels_.begin(), levels_.end());
  } else {
    std::sort(levels_.begin(), levels_.end(), std::greater<>());
  }
  for (float level : levels_) {
    // The bands that hold the edge row and reach at least as far as `level`.
    spans_.clear();
    for (const PixelRect& band : bands_) {
      const bool reaches = fromBottom ? band.y <= level && band.bottom() >= edge : band.y <= edge && band.bottom() >= level;
      if (reaches) spans_.emplace_back(band.x, band.right());
    }
    if (spansCover(left, right)) return level;
  }
  return edge;
}

bool CoverBands::spansCover(float left, float right) {
  // Tiles side by side meet at edges computed apart, which may miss each other by a rounding step.
  constexpr float kSeam = 1.0f / 64.0f;
  std::sort(spans_.begin(), spans_.end());
  float reached = left;
  for (const auto& [from, to] : spans_) {
    if (from > reached + kSeam) return false;
    reached = std::max(reached, to);
    if (reached >= right) return true;
  }
  return false;
}

}  // namespace petrun::engine
