#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSpriteDir = fs::path(PETRUN_RESOURCE_DIR) / "sprites";

bool endsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Tiles and parallax layers are drawn side by side with copies of themselves.
bool wrapsHorizontally(const std::string& name) {
  for (const char* suffix : {"_ground", "_strip", "_floor", "_bg_far", "_bg_mid", "_bg_near"}) {
    if (endsWith(name, suffix)) return true;
  }
  return name == "fog";
}

// Full-screen pictures are drawn without blending, so a transparent pixel would show as a hole.
bool mustBeOpaque(const std::string& name) {
  return endsWith(name, "_bg_far") || name == "loading_background" || name == "menu_background";
}

/// The names of the sprites in the folder and its subfolders ("Thumbnails/Marlo"), sorted; with
/// a filter, only those it accepts.
std::vector<std::string> spriteNames(bool (*accept)(const std::string&) = nullptr) {
  std::vector<std::string> names;
  if (!fs::is_directory(kSpriteDir)) return names;
  for (const auto& entry : fs::recursive_directory_iterator(kSpriteDir)) {
    const std::string name = fs::relative(entry.path(), kSpriteDir).replace_extension().generic_string();
    if (entry.path().extension() == ".svg" && (accept == nullptr || accept(name))) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

/// Decodes a sprite fitted inside size x size, converted to RGBA bytes; null when decoding fails.
Surface decode(const std::string& name, int size) {
  SDL_RWops* rw = SDL_RWFromFile((kSpriteDir / (name + ".svg")).string().c_str(), "rb");
  if (rw == nullptr) return nullptr;
  Surface raw(IMG_LoadSizedSVG_RW(rw, size, size));
  SDL_RWclose(rw);
  if (!raw) return nullptr;
  return Surface(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

struct Rgba {
  int r, g, b, a;
};

Rgba pixel(const SDL_Surface& s, int x, int y) {
  const auto* p = static_cast<const Uint8*>(s.pixels) + y * s.pitch + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

/// Largest channel difference of two pixels after premultiplying by alpha (colour under
/// full transparency does not matter).
int difference(Rgba a, Rgba b) {
  auto pm = [](int c, int alpha) { return c * alpha / 255; };
  return std::max({std::abs(pm(a.r, a.a) - pm(b.r, b.a)), std::abs(pm(a.g, a.a) - pm(b.g, b.a)),
                   std::abs(pm(a.b, a.a) - pm(b.b, b.a)), std::abs(a.a - b.a)});
}

class SpriteTest : public ::testing::TestWithParam<std::string> {};
class FullScreenPictureTest : public ::testing::TestWithParam<std::string> {};
class WrappingSpriteTest : public ::testing::TestWithParam<std::string> {};

TEST(SpriteFolder, HoldsSprites) {
  EXPECT_FALSE(spriteNames().empty()) << "no .svg files in " << kSpriteDir;
}

TEST_P(SpriteTest, DecodesToAVisibleImage) {
  const Surface s = decode(GetParam(), 128);
  ASSERT_TRUE(s) << IMG_GetError();
  ASSERT_GT(s->w, 0);
  ASSERT_GT(s->h, 0);
  int visible = 0;
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) visible += pixel(*s, x, y).a > 0 ? 1 : 0;
  }
  EXPECT_GT(visible, 0) << "fully transparent";
}

TEST_P(FullScreenPictureTest, IsOpaque) {
  const Surface s = decode(GetParam(), 256);
  ASSERT_TRUE(s) << IMG_GetError();
  int holes = 0;
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) holes += pixel(*s, x, y).a < 250 ? 1 : 0;
  }
  EXPECT_EQ(holes, 0) << "pixels that are not opaque";
}

// The last column is drawn next to the first one of the following copy, so they must look alike.
// A ridge or slope crossing the edge differs by one row of antialiasing; a shape cut at one edge
// and missing at the other, or a pattern whose period does not divide the width, differs on many.
TEST_P(WrappingSpriteTest, WrapsSeamlessly) {
  const Surface s = decode(GetParam(), 512);
  ASSERT_TRUE(s) << IMG_GetError();
  long total = 0;
  int strongRows = 0;
  for (int y = 0; y < s->h; ++y) {
    const int d = difference(pixel(*s, 0, y), pixel(*s, s->w - 1, y));
    total += d;
    strongRows += d > 64 ? 1 : 0;
  }
  EXPECT_LT(static_cast<double>(total) / s->h, 6.0) << "average difference of the edge columns";
  EXPECT_LE(strongRows, s->h / 50) << "rows where the edge columns differ strongly";
}

/// The sprite's name as a test name: letters, digits and "_" only ("Thumbnails_Marlo").
std::string testName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  std::replace(name.begin(), name.end(), '/', '_');
  return name;
}

TEST(SpriteFolder, HasFullScreenAndWrappingSprites) {
  EXPECT_FALSE(spriteNames(mustBeOpaque).empty());
  EXPECT_FALSE(spriteNames(wrapsHorizontally).empty());
}

INSTANTIATE_TEST_SUITE_P(Sprites, SpriteTest, ::testing::ValuesIn(spriteNames()), testName);
INSTANTIATE_TEST_SUITE_P(Sprites, FullScreenPictureTest, ::testing::ValuesIn(spriteNames(mustBeOpaque)), testName);
INSTANTIATE_TEST_SUITE_P(Sprites, WrappingSpriteTest, ::testing::ValuesIn(spriteNames(wrapsHorizontally)), testName);
// An empty folder leaves the suites without cases; SpriteFolder reports that as a failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(SpriteTest);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FullScreenPictureTest);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(WrappingSpriteTest);

}  // namespace
