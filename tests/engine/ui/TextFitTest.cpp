#include "engine/ui/TextFit.h"

#include <gtest/gtest.h>

#include "engine/ui/Utf8.h"

namespace petrun::engine {
namespace {

/// Every character (code point) half the pixel size wide, as a simple font would be.
float halfSizeCharacters(std::string_view text, int pixelSize) {
  return static_cast<float>(utf8::length(text)) * static_cast<float>(pixelSize) / 2.0f;
}

TEST(TextFit, ShrinksToTheLargestSizeThatFitsThenCutsAtTheSmallest) {
  const struct {
    const char* text;
    float room;
    int size, minSize;
    TextFit fit;
  } cases[] = {
      {"abcdefghij", 200, 40, 24, {40, "abcdefghij", false, true}},   // fits as it is
      {"abcdefghij", 150, 40, 24, {30, "abcdefghij", false, true}},   // smaller
      {"abcdefghij", 60, 40, 24, {24, "ab...", true, true}},          // at the smallest, cut
      {"ab cdefghij", 72, 40, 24, {24, "ab...", true, true}},         // the space before the cut goes
      {"éééééééééé", 60, 40, 24, {24, "éé...", true, true}},          // cut between characters, not bytes
      {"abcdefghij", 60, 40, 40, {40, "...", true, true}},            // may not shrink: cut at its own size
      {"abcdefghij", 10, 40, 24, {24, "...", true, false}},           // not even "..." fits
  };
  for (const auto& c : cases) {
    const TextFit fit = fitTextToWidth(c.text, c.room, c.size, c.minSize, halfSizeCharacters);
    EXPECT_EQ(fit.pixelSize, c.fit.pixelSize) << c.text << " in " << c.room;
    EXPECT_EQ(fit.text, c.fit.text) << c.text << " in " << c.room;
    EXPECT_EQ(fit.cut, c.fit.cut) << c.text << " in " << c.room;
    EXPECT_EQ(fit.fits, c.fit.fits) << c.text << " in " << c.room;
  }
}

}  // namespace
}  // namespace petrun::engine
