/*
 * Lets SDL tests name a golden picture without its folder or extension, and leaves the comparison
 * itself to the shared helper.
 */
#pragma once

#include <filesystem>
#include <string>

#include "SdlTestSupport.h"
#include "support/GoldenImage.h"

namespace petrun::test {

/// Compares a screenshot with tests/platform/sdl/golden/<name>.png (see expectMatchesGoldenFile).
inline void expectMatchesGolden(const std::filesystem::path& screenshot, const std::string& name,
                                GoldenTolerance tolerance = {}) {
  expectMatchesGoldenFile(screenshot, sdlTestDir() / "golden" / (name + ".png"), tolerance);
}

}  // namespace petrun::test
