#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/RgbaImage.h"

namespace petrun::test {

/// How far a screenshot may stray from its golden: by default channels may differ by a few levels
/// (font rasteriser and blending versions), and only on a small share of the pixels.
struct GoldenTolerance {
  int channelLevels = 8;
  double differingShare = 0.0005;
  /// Every pixel the same: for pictures without text that must not change at all.
  static constexpr GoldenTolerance exact() { return {0, 0.0}; }
};

/// Compares a screenshot with the golden picture `golden` (PNG) within `tolerance`.
/// A frame that does not match is kept in the working folder as <golden stem>.actual.png. With
/// PETRUN_UPDATE_GOLDEN=1 the screenshot replaces the golden instead.
inline void expectMatchesGoldenFile(const std::filesystem::path& screenshot, const std::filesystem::path& golden,
                                    GoldenTolerance tolerance = {}) {
  const char* update = std::getenv("PETRUN_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    std::filesystem::copy_file(screenshot, golden, std::filesystem::copy_options::overwrite_existing);
    GTEST_SKIP() << "golden image written: " << golden.filename();
  }
  const RgbaImage expected(golden);
  ASSERT_TRUE(expected.valid()) << "no golden " << golden.filename() << "; run with PETRUN_UPDATE_GOLDEN=1 to make it";
  const RgbaImage actual(screenshot);
  ASSERT_TRUE(actual.valid());
  const long differing = actual.differingPixels(expected, tolerance.channelLevels);
  const long allowed = static_cast<long>(tolerance.differingShare * expected.width() * expected.height());
  if (differing <= allowed) return;
  const auto kept = std::filesystem::current_path() / (golden.stem().string() + ".actual.png");
  std::filesystem::copy_file(screenshot, kept, std::filesystem::copy_options::overwrite_existing);
  ADD_FAILURE() << golden.filename() << ": " << differing << " pixels differ from the golden (at most " << allowed
                << " may); the frame is kept as " << kept;
}

}  // namespace petrun::test
