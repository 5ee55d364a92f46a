/*
 * Checks which rows of an area stay visible once opaque bands cover it from the top or the bottom.
 * A row counts as covered when bands together span the full width there, and covered rows count
 * when they join up with an edge of the area.
 */
#include "engine/render/CoverBands.h"

#include <gtest/gtest.h>

#include <vector>

namespace petrun::engine {
namespace {

// The rows of a 100 x 100 area at the origin that bands leave showing.
TEST(CoverBands, TakesTheRowsCoveredAcrossTheWholeWidthFromTheTopAndTheBottom) {
  struct Case {
    const char* what;
    std::vector<PixelRect> bands;
    RowSpan shown;
  };
  // In the last case the left half is covered from row 30 and the right half from row 60, so the
  // full width is covered from 60 down. In the shorter-band case, rows 50 to 95 count because the
  // band from 90 links them to the bottom.
  const Case cases[] = {
      {"no band", {}, {0, 100}},
      {"one band over the bottom", {{-10, 70, 120, 40}}, {0, 70}},
      {"one band over the top", {{0, -5, 100, 25}}, {20, 100}},
      {"both", {{0, 0, 100, 10}, {0, 80, 100, 20}}, {10, 80}},
      {"tiles side by side", {{-20, 60, 70, 40}, {50, 60, 70, 40}}, {0, 60}},
      {"tiles meeting a rounding step apart", {{-20, 60, 70, 40}, {50.001f, 60, 70, 40}}, {0, 60}},
      {"a gap between tiles", {{-20, 60, 70, 40}, {51, 60, 70, 40}}, {0, 100}},
      {"not as wide as the area", {{10, 60, 90, 40}}, {0, 100}},
      {"a band in the middle", {{0, 40, 100, 20}}, {0, 100}},
      {"a band short of the bottom", {{0, 60, 100, 39}}, {0, 100}},
      {"a shorter band brings a taller one into reach", {{0, 90, 100, 10}, {0, 50, 100, 45}}, {0, 50}},
      {"a taller band on one side only", {{0, 80, 100, 20}, {0, 30, 50, 70}}, {0, 80}},
      {"steps across the width", {{0, 80, 100, 20}, {0, 30, 50, 70}, {50, 60, 50, 40}}, {0, 60}},
  };
  CoverBands bands;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One object serves all the cases, so bands of the previous case have to be dropped first.
    bands.clear();
    for (const PixelRect& band : c.bands) bands.add(band);
    EXPECT_EQ(bands.shownRows({0, 0, 100, 100}), c.shown);
  }
}

TEST(CoverBands, BandsCoveringAllOfTheAreaLeaveNothing) {
  CoverBands bands;
  bands.add({0, 50, 100, 60});
  bands.add({-10, -10, 200, 61});
  const RowSpan shown = bands.shownRows({0, 0, 100, 100});
  // The bands overlap in rows 50 to 51, so the span may come out reversed. An empty result is
  // therefore tested as top at or past bottom, not as fixed values.
  EXPECT_GE(shown.top, shown.bottom);
}

}  // namespace
}  // namespace petrun::engine
