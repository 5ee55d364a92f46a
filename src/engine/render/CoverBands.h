#pragma once

#include <utility>
#include <vector>

#include "engine/render/RenderTypes.h"

namespace petrun::engine {

/// The opaque bands of the quads drawn later in a frame, and what of an earlier quad they leave
/// showing.
///
/// Responsible for answering, for a quad about to be drawn, which of its screen rows can still be
/// seen: rows at its top or its bottom that later bands cover across its whole width are left
/// out (a far backdrop under the ground of the nearer layers). A band is a rectangle of screen
/// pixels every one of which a later quad fills opaquely; bands side by side with a shared edge
/// cover it seamlessly, as wrapping tiles do. The render pass adds bands back to front, asking
/// about each quad before adding its own. Nothing is allocated once the lists have grown.
class CoverBands {
 public:
  void clear() { bands_.clear(); }
  void add(const PixelRect& band) {
    if (band.w > 0.0f && band.h > 0.0f) bands_.push_back(band);
  }
  bool empty() const { return bands_.empty(); }
  /// The rows of `area` (screen pixels) left when the rows the bands cover across its whole
  /// width are taken from its top and its bottom; top >= bottom when nothing of it shows.
  RowSpan shownRows(const PixelRect& area);

 private:
  /// How far from `edge` (the area's bottom when `fromBottom`, else its top) the bands holding
  /// the row at that edge cover every column of [left, right); `edge` itself when they do not.
  float coveredTo(float edge, bool fromBottom, float left, float right);
  /// Whether the spans collected in spans_ cover [left, right) with no gap.
  bool spansCover(float left, float right);

  std::vector<PixelRect> bands_;
  std::vector<float> levels_;
  std::vector<std::pair<float, float>> spans_;
};

}  // namespace petrun::engine
