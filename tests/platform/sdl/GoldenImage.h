#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "SdlTestSupport.h"

namespace petrun::test {

/// Compares a screenshot with tests/platform/sdl/golden/<name>.png. Channels may differ by a
/// few levels (font rasteriser and blending versions), and only on a small share of the pixels.
/// With PETRUN_UPDATE_GOLDEN=1 the screenshot replaces the golden instead.
inline void expectMatchesGolden(const std::filesystem::path& screenshot, const std::string& name) {
  constexpr int kChannelTolerance = 8;
  constexpr double kDifferingShare = 0.002;
  const auto golden = sdlTestDir() / "golden" / (name + ".png");
  const char* update = std::getenv("PETRUN_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    std::filesystem::copy_file(screenshot, golden, std::filesystem::copy_options::overwrite_existing);
    GTEST_SKIP() << "golden image written: " << golden.filename();
  }
  const RgbaImage expected(golden);
  ASSERT_TRUE(expected.valid()) << "no golden " << golden.filename() << "; run with PETRUN_UPDATE_GOLDEN=1 to make it";
  const RgbaImage actual(screenshot);
  ASSERT_TRUE(actual.valid());
  const long differing = actual.differingPixels(expected, kChannelTolerance);
  const long allowed = static_cast<long>(kDifferingShare * expected.width() * expected.height());
  EXPECT_LE(differing, allowed) << name << ": " << differing << " pixels differ from the golden; the frame is at "
                                << screenshot;
}

}  // namespace petrun::test
