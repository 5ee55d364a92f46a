/*
 * Checks that the raster cache on disk gives a picture back only for the very art and size it was
 * stored under, and refuses files that were altered. The fixture tests call store and load
 * directly on a cache in a temporary folder, damaging or backdating its files between calls. The
 * last test goes through a render device instead: it draws the same frame in three runs that share
 * nothing but the folder, and compares the screenshots.
 */
#include "platform/sdl/RasterCache.h"

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstring>
#include <functional>
#include <string>

#include "SdlTestSupport.h"
#include "engine/services/FileIO.h"
#include "support/TempDir.h"

namespace petrun {
namespace {

using engine::PixelSize;

std::string fixture(const std::string& name) { return *engine::readTextFile(test::sdlTestDir() / "fixtures" / name); }

// The stream reads straight from the string's buffer, so svg has to stay alive during the load. A
// failed load gives an empty pointer, which callers assert against first.
platform::SurfacePtr rasterise(const std::string& svg, PixelSize size) {
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  return platform::SurfacePtr(IMG_LoadSizedSVG_RW(rw, size.width, size.height));
}

bool samePixels(SDL_Surface& a, SDL_Surface& b) {
  if (a.w != b.w || a.h != b.h || a.format->format != b.format->format) return false;
  for (int y = 0; y < a.h; ++y) {
    // Goes row by row because each surface has its own pitch, and bytes past a row's last pixel
    // may differ in equal pictures. Assumes four bytes a pixel.
    if (std::memcmp(static_cast<char*>(a.pixels) + y * a.pitch, static_cast<char*>(b.pixels) + y * b.pitch,
                    static_cast<std::size_t>(a.w) * 4) != 0) {
      return false;
    }
  }
  return true;
}

// The change gets the whole content in memory, so it may alter the length too. The file must
// already exist.
void rewrite(const std::filesystem::path& file, const std::function<void(std::string&)>& change) {
  std::string bytes = *engine::readTextFile(file);
  change(bytes);
  engine::writeFileAtomically(file, bytes);
}

class RasterCacheTest : public ::testing::Test {
 protected:
  // Declared before the cache, which is built on a path inside it and is destroyed first.
  test::TempDir dir;
  platform::RasterCache cache{dir / "rasters"};
  const std::string svg = fixture("layer_far.svg");
  const PixelSize size{300, 150};
};

TEST_F(RasterCacheTest, GivesBackWhatWasStoredForTheSameArtAndSizeOnly) {
  const platform::SurfacePtr drawn = rasterise(svg, size);
  ASSERT_TRUE(drawn);
  EXPECT_FALSE(cache.load(svg, size)) << "nothing stored yet";
  ASSERT_TRUE(cache.store(svg, size, *drawn));
  const platform::SurfacePtr kept = cache.load(svg, size);
  ASSERT_TRUE(kept);
  EXPECT_TRUE(samePixels(*kept, *drawn));
  EXPECT_FALSE(cache.load(svg, {300, 151})) << "another size";
  EXPECT_FALSE(cache.load(fixture("layer_mid.svg"), size)) << "other art";
  // The extra space draws nothing, so a miss here shows that the source text itself decides the
  // match, not the picture.
  EXPECT_FALSE(cache.load(svg + " ", size)) << "the art changed since (a stale file)";
}

// A file that is not exactly what store wrote is never handed out, and the next store mends it.
TEST_F(RasterCacheTest, DamagedFilesAreRefusedAndReplaced) {
  const platform::SurfacePtr drawn = rasterise(svg, size);
  ASSERT_TRUE(drawn);
  struct Case {
    const char* damage;
    std::function<void(std::string&)> apply;
  };
  // The cases reach the middle of the file, its end, its length and its header. XOR with a nonzero
  // value changes the byte whatever it held.
  const Case cases[] = {
      {"a pixel changed", [](std::string& b) { b[b.size() / 2] = static_cast<char>(b[b.size() / 2] ^ 0x40); }},
      {"the checksum changed", [](std::string& b) { b.back() = static_cast<char>(b.back() ^ 1); }},
      {"cut short", [](std::string& b) { b.resize(b.size() - 100); }},
      {"a byte more", [](std::string& b) { b.push_back('x'); }},
      {"only a header", [](std::string& b) { b.resize(20); }},
      {"empty", [](std::string& b) { b.clear(); }},
      {"another magic", [](std::string& b) { b[0] = 'X'; }},
      {"the width changed", [](std::string& b) { b[32] = static_cast<char>(b[32] + 1); }},
  };
  const auto file = cache.fileFor(svg, size);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    // Each case starts from an intact file, so the refusal comes from this damage alone.
    ASSERT_TRUE(cache.store(svg, size, *drawn));
    rewrite(file, c.apply);
    EXPECT_FALSE(cache.load(svg, size));
    // Stores over the damaged file: a store that skipped files already present would fail the load
    // below.
    ASSERT_TRUE(cache.store(svg, size, *drawn));
    const platform::SurfacePtr mended = cache.load(svg, size);
    ASSERT_TRUE(mended);
    EXPECT_TRUE(samePixels(*mended, *drawn));
  }
}

TEST_F(RasterCacheTest, KeepsOnlyTheMostRecentFiles) {
  const platform::SurfacePtr drawn = rasterise(svg, {16, 8});
  ASSERT_TRUE(drawn);
  const std::size_t stored = platform::RasterCache::kMaxFiles + 3;
  // Store i is backdated by stored - i seconds: the first becomes the oldest, the last is one
  // second old.
  for (std::size_t i = 0; i < stored; ++i) {
    // Only the asked size varies, to give each store its own file; the surface stays 16 x 8.
    const PixelSize asked{16 + static_cast<int>(i), 8};
    ASSERT_TRUE(cache.store(svg, asked, *drawn));
    // The folder orders files by their write time: each store a second after the one before.
    std::filesystem::last_write_time(cache.fileFor(svg, asked), std::filesystem::file_time_type::clock::now() -
                                                                    std::chrono::seconds(stored - i));
  }
  std::size_t files = 0;
  // Counts whatever is in the folder, so a leftover temporary file would fail the test as well.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir / "rasters")) ++files;
  EXPECT_EQ(files, platform::RasterCache::kMaxFiles);
  EXPECT_FALSE(cache.load(svg, {16, 8})) << "the oldest went";
  EXPECT_TRUE(cache.load(svg, {16 + static_cast<int>(stored) - 1, 8})) << "the newest stays";
}

// Through the device: the first frame's large sprite is kept and drawn from the cache on the
// next start exactly as rasterised; a damaged file is drawn from a fresh rasterisation and mended.
TEST(SpriteRasterCache, FirstFrameArtIsKeptAndADamagedCopyIsNeverDrawn) {
  test::TempDir dir;
  const auto folder = dir / "rasters";
  // Each call builds and destroys its own video and device, so no texture survives from one run to
  // the next.
  const auto frame = [&](const std::string& shot) {
    platform::SdlVideo video(platform::SdlVideoDef{.width = 320, .height = 180, .headless = true});
    platform::SdlRenderDevice device(video.renderer(), platform::SdlRenderDeviceDef{
                                                           .spriteFolders = {test::sdlTestDir() / "fixtures"},
                                                           .rasterCacheFolder = folder,
                                                       });
    engine::QuadDraw quad;
    quad.texture = device.sprite("layer_far", 400, 200);
    // The sprite spans -20 to 380 across and -10 to 190 down, so it covers the whole 320 x 180
    // output.
    quad.dest = {-20.0f, -10.0f, 400.0f, 200.0f};
    device.beginFrame(engine::Color::black());
    device.drawQuad(quad);
    EXPECT_TRUE(device.screenshot(dir / shot));
    device.present();
    device.sprite("layer_mid", 400, 200);  // a later frame's art is not kept
  };
  frame("first.png");
  const platform::RasterCache cache(folder);
  const std::string svg = fixture("layer_far.svg");
  ASSERT_TRUE(cache.load(svg, {400, 200}));
  EXPECT_FALSE(cache.load(fixture("layer_mid.svg"), {400, 200}));

  frame("from_cache.png");
  EXPECT_EQ(test::RgbaImage(dir / "from_cache.png").differingPixels(test::RgbaImage(dir / "first.png"), 0), 0);

  rewrite(cache.fileFor(svg, {400, 200}), [](std::string& bytes) {
    // Spares the first 100 bytes and the last 8 and keeps the length, so the damage lies in
    // between.
    for (std::size_t i = 100; i < bytes.size() - 8; i += 4) bytes[i] = '\x7f';
  });
  frame("after_damage.png");
  EXPECT_EQ(test::RgbaImage(dir / "after_damage.png").differingPixels(test::RgbaImage(dir / "first.png"), 0), 0);
  EXPECT_TRUE(cache.load(svg, {400, 200})) << "rebuilt";
}

}  // namespace
}  // namespace petrun
