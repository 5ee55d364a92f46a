#include "platform/sdl/SdlRenderDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include <SDL_image.h>

#include "SdlTestSupport.h"
#include "engine/services/FileIO.h"
#include "engine/services/Log.h"
#include "support/TempDir.h"

namespace petrun {
namespace {

using engine::Color;
using engine::FillDraw;
using engine::FillMethod;
using engine::FillOrigin;
using engine::PixelRect;
using engine::QuadDraw;
using test::rgba;

class SdlRenderDeviceTest : public ::testing::Test {
 protected:
  test::RgbaImage capture() {
    const auto file = dir / "frame.png";
    EXPECT_TRUE(screen.device.screenshot(file));
    return test::RgbaImage(file);
  }
  void solid(PixelRect rect, Color color) {
    QuadDraw quad;
    quad.dest = rect;
    quad.tint = color;
    screen.device.drawQuad(quad);
  }
  void sprite(engine::TextureInfo texture, PixelRect rect, Color tint = Color::white(), bool flipX = false,
              bool opaque = false) {
    QuadDraw quad;
    quad.texture = texture;
    quad.dest = rect;
    quad.tint = tint;
    quad.flipX = flipX;
    quad.opaque = opaque;
    screen.device.drawQuad(quad);
  }

  test::TempDir dir;
  engine::Log log;
  test::HeadlessDevice screen{320, 180, &log};
};

TEST_F(SdlRenderDeviceTest, ScreenshotHasTheOutputSizeAndTheDrawnColours) {
  screen.device.beginFrame(Color::bytes(0, 0, 255));
  solid({10, 10, 20, 20}, Color::bytes(255, 0, 0));
  solid({100, 10, 20, 20}, Color::bytes(255, 0, 0, 128));
  const auto image = capture();
  ASSERT_TRUE(image.valid());
  EXPECT_EQ(image.width(), 320);
  EXPECT_EQ(image.height(), 180);
  EXPECT_EQ(image.at(0, 0), rgba(0, 0, 255));
  EXPECT_EQ(image.at(15, 15), rgba(255, 0, 0));
  const auto blended = image.at(110, 20);
  EXPECT_NEAR(blended[0], 128, 2);
  EXPECT_NEAR(blended[2], 127, 2);
}

TEST_F(SdlRenderDeviceTest, ClipRectLimitsDrawingUntilTheNextFrame) {
  screen.device.beginFrame(Color::black());
  screen.device.setClipRect(PixelRect{50, 50, 100, 40});
  solid({0, 0, 320, 180}, Color::white());
  auto image = capture();
  EXPECT_EQ(image.at(60, 60), rgba(255, 255, 255));
  EXPECT_EQ(image.at(40, 60), rgba(0, 0, 0));
  EXPECT_EQ(image.at(60, 95), rgba(0, 0, 0));

  screen.device.beginFrame(Color::black());
  solid({0, 0, 320, 180}, Color::white());
  image = capture();
  EXPECT_EQ(image.at(5, 5), rgba(255, 255, 255));
}

// The count of filled pixels takes the clear, the parts inside the screen and the clip, and only
// the visible part of a sprite drawn at its texture's size.
TEST_F(SdlRenderDeviceTest, CountsThePixelsEachFrameFills) {
  constexpr std::uint64_t kScreenPixels = 320 * 180;
  screen.device.beginFrame(Color::black());
  solid({-50, 0, 100, 10}, Color::white());  // half off the screen: 50 x 10
  screen.device.setClipRect(PixelRect{0, 100, 320, 20});
  solid({0, 90, 10, 40}, Color::white());  // 10 x 20 inside the clip
  screen.device.present();
  EXPECT_EQ(screen.device.pixelsFilledLastFrame(), kScreenPixels + 500 + 200);

  const engine::TextureInfo halves = screen.device.sprite("halves", 40, 20);
  screen.device.beginCoveredFrame();
  sprite(halves, {0, 0, 40, 20});
  screen.device.present();
  EXPECT_EQ(screen.device.pixelsFilledLastFrame(), 800u) << "an opaque sprite fills all of itself, no clear";

  const engine::TextureInfo inset = screen.device.sprite("inset", 40, 40);  // a size its cache makes exactly
  ASSERT_EQ(inset.width, 40);
  screen.device.beginFrame(Color::black());
  sprite(inset, {10.0f, 10.0f, 40.0f, 40.0f});
  sprite(inset, {100.0f, 10.0f, 40.0f, 40.0f}, Color::white(), true);
  const test::RgbaImage image = capture();
  screen.device.present();
  EXPECT_EQ(screen.device.pixelsFilledLastFrame(), kScreenPixels + 2 * 20 * 20) << "the transparent margin is left out";
  for (const int x : {30, 120}) {
    EXPECT_EQ(image.at(x, 30), rgba(0x33, 0xaa, 0x33)) << x;
    EXPECT_EQ(image.at(x - 11, 30), rgba(0, 0, 0)) << x;
    EXPECT_EQ(image.at(x + 10, 30), rgba(0, 0, 0)) << x;
  }
}

// A texture knows its longest run of fully opaque rows, also when it is large; a quad given the
// rows that show fills only those, each pixel as drawing it whole would.
TEST_F(SdlRenderDeviceTest, SpritesKnowTheirOpaqueRowsAndQuadsFillOnlyTheRowsThatShow) {
  struct Case {
    const char* art;
    int width, height;
    int top, bottom;
  };
  // Each large size first: a sprite's first texture is made at once.
  for (const Case& c : {Case{"banded", 640, 640, 320, 640}, Case{"halves", 1280, 640, 0, 640}, Case{"banded", 40, 40, 20, 40},
                        Case{"halves", 40, 20, 0, 20}, Case{"inset", 40, 40, 0, 0}, Case{"ball", 40, 40, 0, 0}}) {
    const engine::TextureInfo texture = screen.device.sprite(c.art, c.width, c.height);
    EXPECT_EQ(texture.opaqueTop, c.top) << c.art << " " << c.width;
    EXPECT_EQ(texture.opaqueBottom, c.bottom) << c.art << " " << c.width;
  }
  const engine::TextureInfo banded = screen.device.sprite("banded", 40, 40);
  QuadDraw quad;
  quad.texture = banded;
  quad.dest = {10.0f, 10.0f, 40.0f, 40.0f};
  screen.device.beginFrame(Color::bytes(255, 0, 255));
  screen.device.drawQuad(quad);
  const test::RgbaImage whole = capture();
  screen.device.present();
  for (const bool flipY : {false, true}) {
    SCOPED_TRACE(flipY ? "flipped" : "upright");
    quad.flipY = flipY;
    screen.device.beginFrame(Color::bytes(255, 0, 255));
    screen.device.drawQuad(quad);
    const test::RgbaImage reference = capture();
    screen.device.present();
    quad.shownRows = engine::RowSpan{12.5f, 34.2f};  // pixel rows 12 to 34
    screen.device.beginFrame(Color::bytes(255, 0, 255));
    screen.device.drawQuad(quad);
    const test::RgbaImage cut = capture();
    screen.device.present();
    EXPECT_EQ(screen.device.pixelsFilledLastFrame(), 320u * 180u + 40u * 23u);
    for (int y = 10; y < 50; ++y) {
      const bool shows = y >= 12 && y < 35;
      EXPECT_EQ(cut.at(30, y), shows ? reference.at(30, y) : rgba(255, 0, 255)) << y;
    }
    quad.shownRows.reset();
  }
  EXPECT_EQ(whole.at(30, 12), rgba(0x22, 0x55, 0xcc)) << "the upright texture's top";
}

// The log of a frame's SDL calls, made again with plain SDL over a different picture, draws the
// same frame pixel for pixel: clear, clip, solid, tinted, flipped, turned, cut and radial draws.
TEST_F(SdlRenderDeviceTest, ReplayingTheDrawLogDrawsTheSameFrame) {
  const engine::TextureInfo ball = screen.device.sprite("ball", 50, 50);
  const engine::TextureInfo banded = screen.device.sprite("banded", 40, 40);
  std::vector<platform::SdlDrawCall> calls;
  screen.device.setDrawLog(&calls);
  screen.device.beginFrame(Color::bytes(20, 40, 60));
  solid({5, 5, 60, 30}, Color{1.0f, 0.5f, 0.0f, 0.6f});
  sprite(ball, {30, 20, 50, 50}, Color{0.5f, 1.0f, 1.0f, 0.8f}, true);
  QuadDraw quad;
  quad.texture = banded;
  quad.dest = {100.5f, 30.0f, 40.0f, 40.0f};
  quad.rotationDegrees = 20.0f;
  screen.device.drawQuad(quad);
  quad.rotationDegrees = 0.0f;
  quad.dest.x = 150.0f;
  quad.shownRows = engine::RowSpan{35.0f, 60.0f};
  screen.device.drawQuad(quad);
  screen.device.setClipRect(PixelRect{200, 0, 60, 90});
  FillDraw fill;
  fill.texture = ball;
  fill.dest = {190, 20, 80, 80};
  fill.method = FillMethod::Radial360;
  fill.origin = FillOrigin::Top;
  fill.amount = 0.6f;
  screen.device.drawFilled(fill);
  screen.device.setClipRect(std::nullopt);
  screen.device.setDrawLog(nullptr);
  const auto drawn = dir / "drawn.png";
  ASSERT_TRUE(screen.device.screenshot(drawn));
  screen.device.present();

  screen.device.beginFrame(Color::bytes(255, 0, 255));
  platform::SdlDrawCall::replay(screen.video.renderer(), calls);
  const test::RgbaImage replayed = capture();
  EXPECT_EQ(replayed.differingPixels(test::RgbaImage(drawn), 0), 0);
  EXPECT_GE(calls.size(), 8u);
}

// A solid 100 x 100 square at (100, 40), probed at the middle of each quarter.
struct FillCase {
  FillMethod method;
  FillOrigin origin;
  bool clockwise;
  float amount;
  bool topLeft, topRight, bottomLeft, bottomRight;
};

TEST_F(SdlRenderDeviceTest, FilledImagesDrawOnlyTheirFilledPart) {
  const FillCase cases[] = {
      {FillMethod::Horizontal, FillOrigin::Left, true, 0.5f, true, false, true, false},
      {FillMethod::Horizontal, FillOrigin::Right, true, 0.5f, false, true, false, true},
      {FillMethod::Horizontal, FillOrigin::Left, true, 0.0f, false, false, false, false},
      {FillMethod::Horizontal, FillOrigin::Left, true, 3.0f, true, true, true, true},
      {FillMethod::Radial360, FillOrigin::Top, true, 0.25f, false, true, false, false},
      {FillMethod::Radial360, FillOrigin::Top, false, 0.25f, true, false, false, false},
      {FillMethod::Radial360, FillOrigin::Top, true, 0.75f, false, true, true, true},
      {FillMethod::Radial360, FillOrigin::Top, true, 1.0f, true, true, true, true},
  };
  for (const auto& c : cases) {
    screen.device.beginFrame(Color::black());
    FillDraw fill;
    fill.dest = {100, 40, 100, 100};
    fill.method = c.method;
    fill.origin = c.origin;
    fill.clockwise = c.clockwise;
    fill.amount = c.amount;
    screen.device.drawFilled(fill);
    const auto image = capture();
    const auto lit = [&](int x, int y) { return image.at(x, y)[0] > 200; };
    SCOPED_TRACE(testing::Message() << "method " << static_cast<int>(c.method) << " amount " << c.amount
                                    << " clockwise " << c.clockwise);
    EXPECT_EQ(lit(125, 65), c.topLeft);
    EXPECT_EQ(lit(175, 65), c.topRight);
    EXPECT_EQ(lit(125, 115), c.bottomLeft);
    EXPECT_EQ(lit(175, 115), c.bottomRight);
  }
}

TEST_F(SdlRenderDeviceTest, SvgSpritesFillTheirDestinationAndFlip) {
  // halves.svg: left half red, right half blue, 40 x 20; drawn squeezed into a 60 x 60 square.
  const auto texture = screen.device.sprite("halves", 60, 60);
  ASSERT_TRUE(texture);
  screen.device.beginFrame(Color::black());
  sprite(texture, {10, 10, 60, 60});
  sprite(texture, {100, 10, 60, 60}, Color::white(), true);
  sprite(texture, {200, 10, 60, 60}, Color::bytes(0, 0, 0, 0));
  const auto image = capture();
  EXPECT_EQ(image.at(15, 12), rgba(255, 0, 0));
  EXPECT_EQ(image.at(65, 67), rgba(0, 0, 255));
  EXPECT_EQ(image.at(105, 40), rgba(0, 0, 255));
  EXPECT_EQ(image.at(155, 40), rgba(255, 0, 0));
  EXPECT_EQ(image.at(230, 40), rgba(0, 0, 0));
}

TEST_F(SdlRenderDeviceTest, OpaqueQuadsReplaceWhatIsBehindThem) {
  const auto ball = screen.device.sprite("ball", 50, 50);  // a circle: its corners are transparent
  screen.device.beginFrame(Color::bytes(0, 0, 255));
  sprite(ball, {10, 10, 50, 50});
  sprite(ball, {100, 10, 50, 50}, Color::white(), false, true);
  const auto image = capture();
  EXPECT_EQ(image.at(11, 11), rgba(0, 0, 255)) << "blended: the background shows through the corner";
  EXPECT_NE(image.at(101, 11), rgba(0, 0, 255)) << "opaque: the corner's pixels are copied";
  EXPECT_EQ(image.at(125, 35), image.at(35, 35)) << "inside the circle both look alike";
}

TEST_F(SdlRenderDeviceTest, SpriteTexturesAreCachedPerLadderSizeAndMissingOnesAreNone) {
  const auto first = screen.device.sprite("ball", 100, 100);
  const auto a = screen.device.sprite("ball", 101, 99);
  const auto b = screen.device.sprite("ball", 102, 103);
  const auto c = screen.device.sprite("ball", 200, 200);
  EXPECT_EQ(first.width, 100) << "the first size asked for is rasterised exactly";
  EXPECT_EQ(a.id, b.id);
  EXPECT_EQ(a.width, 104);
  EXPECT_NE(a.id, first.id);
  EXPECT_NE(a.id, c.id);
  EXPECT_EQ(screen.device.sprite("ball", 100, 100).id, first.id);
  EXPECT_EQ(screen.device.spriteNativeSize("ball"), (engine::PixelSize{50, 50}));

  std::vector<std::string> warnings;
  log.addSink([&](engine::LogLevel, std::string_view line) { warnings.emplace_back(line); });
  EXPECT_FALSE(screen.device.sprite("no_such_sprite", 10, 10));
  EXPECT_FALSE(screen.device.spriteNativeSize("no_such_sprite"));
  EXPECT_EQ(warnings.size(), 1u) << "a missing sprite is reported once";
}

TEST_F(SdlRenderDeviceTest, SteadySizesGetExactTexturesAndChangingSizesShareLadderOnes) {
  EXPECT_EQ(screen.device.sprite("ball", 100, 100).width, 100) << "a sprite's first size is exact";
  screen.device.present();
  EXPECT_EQ(screen.device.sprite("ball", 90, 90).width, 96) << "a further size starts on the ladder";
  engine::TextureInfo steady;
  for (int frame = 0; frame < platform::SpriteCache::kSettleFrames; ++frame) {
    steady = screen.device.sprite("ball", 90, 90);
    screen.device.present();
  }
  EXPECT_EQ(steady.width, 90);
  EXPECT_EQ(steady.height, 90);

  std::set<std::uint32_t> textures;  // a sprite growing every frame, as in a scale tween
  for (int px = 50; px <= 150; ++px) {
    textures.insert(screen.device.sprite("ball", px, px).id);
    screen.device.present();
  }
  EXPECT_LE(textures.size(), 16u);
}

// A new texture frees what the sprite no longer draws; a new large one frees the other large ones
// not drawn in that frame, unless one of them turned out to be drawn later in the same frames.
TEST_F(SdlRenderDeviceTest, NewTexturesFreeWhatIsNoLongerDrawn) {
  const auto& cache = screen.device.spriteCache();
  for (int px = 50; px <= 150; ++px) {  // a scale tween: each ladder size is drawn a few frames
    screen.device.sprite("ball", px, px);
    screen.device.present();
  }
  const std::size_t balls = cache.textureCount();
  EXPECT_LE(balls, 2u) << "the sizes the tween left behind are gone";

  const int big = 600;  // 600 x 600 pixels is a large texture
  screen.device.sprite("panel", big, big);
  screen.device.sprite("panel", big, big);  // drawn twice, as a wrapping layer's tiles are
  screen.device.present();
  const auto next = screen.device.sprite("ground", big, big);
  EXPECT_EQ(cache.textureCount(), balls + 1) << "the panel, not drawn in this frame, went; the ball, small, stays";
  screen.device.present();

  // The panel is drawn again, after the ground in each frame: freed early once, it now stays.
  for (int frame = 0; frame < 5; ++frame) {
    EXPECT_EQ(screen.device.sprite("ground", big, big).id, next.id);
    screen.device.sprite("panel", big, big);
    screen.device.present();
  }
  const auto panel = screen.device.sprite("panel", big, big);
  screen.device.present();
  screen.device.sprite("button", big, big);
  EXPECT_EQ(screen.device.sprite("panel", big, big).id, panel.id) << "kept: it was drawn again soon after being freed";
  EXPECT_EQ(cache.textureCount(), balls + 2) << "the ground, not drawn in this frame, went";
  screen.device.present();

  // A large picture drawn behind another that keeps changing size (a zoom) is never freed.
  screen.device.sprite("inset", big, big);
  const auto front = screen.device.sprite("halves", big, big);
  screen.device.present();
  for (int step = 1; step < 6; ++step) {
    screen.device.sprite("inset", big + 64 * step, big + 64 * step);
    EXPECT_EQ(screen.device.sprite("halves", big, big).id, front.id) << step;
    screen.device.present();
  }
}

/// Presents frames (a millisecond apart, so the worker gets on) until nothing is being made;
/// the frames it took.
int presentUntilMade(test::HeadlessDevice& screen, const std::function<void()>& eachFrame = [] {}) {
  int frames = 0;
  for (; frames < 5000 && screen.device.spriteCache().preparing() > 0; ++frames) {
    eachFrame();
    screen.device.present();
    SDL_Delay(1);
  }
  EXPECT_EQ(screen.device.spriteCache().preparing(), 0u) << "made within 5000 frames";
  return frames;
}

// Made ahead on the worker and uploaded a slice a frame, a large picture is the picture
// rasterised when first drawn, pixel for pixel; no frame has it before its last slice is in.
TEST(SpritePreparation, PreparedPictureArrivesInSlicesAndIsTheWholePicture) {
  test::TempDir dir;
  const auto draw = [&](test::HeadlessDevice& screen, const std::string& shot) {
    QuadDraw quad;
    quad.texture = screen.device.sprite("ground", 1400, 350);
    quad.dest = {0.0f, 0.0f, 1400.0f, 350.0f};
    quad.opaque = true;
    screen.device.beginFrame(Color::black());
    screen.device.drawQuad(quad);
    EXPECT_TRUE(screen.device.screenshot(dir / shot));
    screen.device.present();
    return quad.texture;
  };
  test::HeadlessDevice made(1400, 350);
  const auto& cache = made.device.spriteCache();
  made.device.prepareSprite("ground", 1400, 350);
  made.device.prepareSprite("ground", 1400, 350);
  EXPECT_EQ(cache.preparing(), 1u) << "asked twice, made once";
  const int frames = presentUntilMade(made, [&] { EXPECT_EQ(cache.textureCount(), 0u); });
  // One frame starts the worker; the 350 rows go in three slices of at most 128.
  EXPECT_GE(frames, 4);
  EXPECT_EQ(cache.textureCount(), 1u);
  const auto texture = draw(made, "prepared.png");
  EXPECT_EQ(texture.width, 1400);
  EXPECT_EQ(cache.textureCount(), 1u) << "drawn from the prepared texture";

  test::HeadlessDevice whole(1400, 350);
  const auto reference = draw(whole, "whole.png");
  EXPECT_EQ(test::RgbaImage(dir / "prepared.png").differingPixels(test::RgbaImage(dir / "whole.png"), 0), 0);
  EXPECT_EQ(texture.opaqueTop, reference.opaqueTop);
  EXPECT_EQ(texture.opaqueBottom, reference.opaqueBottom);

  // Its run of opaque rows (320 to 640) spans several slices.
  made.device.prepareSprite("banded", 640, 640);
  presentUntilMade(made);
  const auto banded = made.device.sprite("banded", 640, 640);
  EXPECT_EQ(banded.opaqueTop, 320);
  EXPECT_EQ(banded.opaqueBottom, 640);
}

// A size asked for while the worker makes it is finished in that frame (waiting for the worker),
// not rasterised a second time; one still queued is made at once.
TEST(SpritePreparation, AskedForBeforeItIsMadeItIsFinishedAtOnce) {
  test::HeadlessDevice screen;
  const auto& cache = screen.device.spriteCache();
  screen.device.prepareSprite("ground", 1400, 350);
  screen.device.prepareSprite("panel", 600, 600);
  screen.device.present();  // the worker starts on the ground
  const auto ground = screen.device.sprite("ground", 1400, 350);
  EXPECT_EQ(ground.width, 1400);
  EXPECT_EQ(ground.height, 350);
  EXPECT_EQ(cache.preparing(), 1u) << "the panel is still queued";
  EXPECT_EQ(screen.device.sprite("panel", 600, 600).width, 600);
  EXPECT_EQ(cache.preparing(), 0u);
  EXPECT_EQ(cache.textureCount(), 2u);
}

// A large picture asked for at a new size (a zoom) while it has a texture alive: that texture
// serves, scaled, while the worker makes the new size, which then serves.
TEST(SpritePreparation, NewSizesOfALargePictureAreMadeOnTheWorkerWhileTheOldServes) {
  test::HeadlessDevice screen;
  const auto& cache = screen.device.spriteCache();
  const auto rest = screen.device.sprite("panel", 600, 600);
  screen.device.present();
  EXPECT_EQ(screen.device.sprite("panel", 700, 700).id, rest.id) << "no frame waits for the new size";
  EXPECT_EQ(cache.preparing(), 1u);
  presentUntilMade(screen, [&] { screen.device.sprite("panel", 700, 700); });
  const auto zoomed = screen.device.sprite("panel", 700, 700);
  EXPECT_NE(zoomed.id, rest.id);
  EXPECT_GE(zoomed.width, 700);
  EXPECT_LE(zoomed.width, 704) << "the exact size or its ladder step";
}

// A picture made ahead waits to be drawn past the eviction of what goes undrawn, then goes like
// any other once it is no longer drawn.
TEST(SpritePreparation, PreparedPicturesWaitToBeDrawn) {
  test::HeadlessDevice screen;
  const auto& cache = screen.device.spriteCache();
  screen.device.prepareSprite("panel", 600, 600);
  presentUntilMade(screen);
  for (int frame = 0; frame < 600; ++frame) screen.device.present();
  ASSERT_EQ(cache.textureCount(), 1u) << "still waiting after 10 s undrawn";
  EXPECT_EQ(screen.device.sprite("panel", 600, 600).width, 600);
  EXPECT_EQ(cache.textureCount(), 1u);
  for (int frame = 0; frame < 400; ++frame) screen.device.present();
  EXPECT_EQ(cache.textureCount(), 0u) << "drawn once, then unused";
}

TEST(SpriteCacheLadder, RoundsUpByAtMostAnEighth) {
  const std::pair<int, int> cases[] = {{1, 4}, {13, 16}, {17, 18}, {100, 104}, {104, 104}, {1000, 1024}, {1920, 1920}};
  for (const auto& [requested, ladder] : cases) EXPECT_EQ(platform::SpriteCache::ladderSize(requested), ladder) << requested;
  for (int px = 17; px < 3000; ++px) {
    const int size = platform::SpriteCache::ladderSize(px);
    ASSERT_GE(size, px);
    ASSERT_LE(size, px + px / 8 + 1);
  }
}

// The size a sprite reports without being rasterised is the one the SVG decoder finds.
TEST(SpriteCacheStatedSize, ReadsPlainPixelSizesOfTheRootOnly) {
  using Size = std::optional<engine::PixelSize>;
  const std::pair<const char*, Size> cases[] = {
      {R"(<svg xmlns="http://www.w3.org/2000/svg" width="50" height="40" viewBox="0 0 50 40">)", engine::PixelSize{50, 40}},
      {R"(<?xml version="1.0"?><svg width="12px" height="7px">)", engine::PixelSize{12, 7}},
      {R"(<svg viewBox="0 0 50 40"><rect width="5" height="5"/>)", std::nullopt},
      {R"(<svg stroke-width="3" width="100%" height="100%">)", std::nullopt},
      {R"(<svg width="2.5cm" height="2cm">)", std::nullopt},
      {R"(<svg width="0" height="10">)", std::nullopt},
      {R"(<rect width="5" height="5"/>)", std::nullopt},
  };
  for (const auto& [svg, size] : cases) EXPECT_EQ(platform::SpriteCache::svgStatedSize(svg), size) << svg;

  for (const auto& entry : std::filesystem::directory_iterator(test::sdlTestDir() / "fixtures")) {
    if (entry.path().extension() != ".svg") continue;
    const auto text = engine::readTextFile(entry.path());
    ASSERT_TRUE(text);
    const auto stated = platform::SpriteCache::svgStatedSize(*text);
    ASSERT_TRUE(stated) << entry.path().filename();
    SDL_Surface* decoded = IMG_Load(entry.path().c_str());
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(*stated, (engine::PixelSize{decoded->w, decoded->h})) << entry.path().filename();
    SDL_FreeSurface(decoded);
  }
}

TEST_F(SdlRenderDeviceTest, TextTexturesAreCachedByTextAndStyleAndFreedWhenUnused) {
  const engine::TextStyle style{.pixelSize = 24};
  const auto hello = screen.device.text("Hello", style);
  ASSERT_TRUE(hello);
  EXPECT_EQ(screen.device.text("Hello", style).id, hello.id);
  EXPECT_NE(screen.device.text("Hello", engine::TextStyle{.pixelSize = 24, .color = Color::black()}).id, hello.id);
  const auto outlined = screen.device.text("Hello", engine::TextStyle{.pixelSize = 24, .effect = engine::TextEffect::Outline});
  EXPECT_GT(outlined.width, hello.width);
  EXPECT_FALSE(screen.device.text("", style));
  EXPECT_GT(screen.device.measureText("Hello world", style).width, screen.device.measureText("Hello", style).width);
  EXPECT_EQ(screen.device.textCache().size(), 3u);

  for (int frame = 0; frame < 200; ++frame) {
    screen.device.text("Kept", style);
    screen.device.present();
  }
  EXPECT_EQ(screen.device.textCache().size(), 1u) << "only the text drawn every frame stays";

  const engine::TextStyle counter{.pixelSize = 30, .bold = true};
  const auto kept = screen.device.text("Kept", style);
  for (int value = 0; value < 50; ++value) {  // a counter counting up every frame, beside a fixed label
    screen.device.text("Kept", style);
    screen.device.text(std::to_string(value), counter);
    screen.device.present();
  }
  EXPECT_LE(screen.device.textCache().size(), 3u) << "a counter's earlier values go as new ones come";
  EXPECT_EQ(screen.device.text("Kept", style).id, kept.id) << "a text of another style drawn every frame stays";
}

// A closed font opens again for a text that needs it.
TEST_F(SdlRenderDeviceTest, FontsUnusedForAWhileCloseAndOpenAgainWhenNeeded) {
  const engine::TextStyle big{.pixelSize = 40, .effect = engine::TextEffect::Outline};
  const auto before = screen.device.text("Again", big);
  ASSERT_TRUE(before);
  ASSERT_GE(screen.device.fonts().openCount(), 2u) << "the text's font and its outline fonts";
  for (int frame = 0; frame < 300; ++frame) screen.device.present();
  EXPECT_EQ(screen.device.fonts().openCount(), 0u);
  EXPECT_EQ(screen.device.textCache().size(), 0u);
  const auto after = screen.device.text("Again", big);
  EXPECT_EQ(after.width, before.width);
  EXPECT_EQ(after.height, before.height);
}

TEST_F(SdlRenderDeviceTest, WrappedTextGrowsDownwards) {
  const engine::TextStyle wide{.pixelSize = 20};
  engine::TextStyle narrow = wide;
  narrow.wrapWidth = 80;
  const auto line = screen.device.text("one two three four five", wide);
  const auto wrapped = screen.device.text("one two three four five", narrow);
  EXPECT_LE(wrapped.width, 80);
  EXPECT_GE(wrapped.height, 2 * line.height);
}

}  // namespace
}  // namespace petrun
