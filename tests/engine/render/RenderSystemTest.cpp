/*
 * Runs the render pass against a device that records calls, and checks which quads it sends, in
 * what order and with what values. A test places sprites in the engine's active scene, advances
 * one frame and draws; the pass maps world units to pixels through the camera, sorts, leaves out
 * what can't be seen and draws the UI last. Much of the file deals with opaque sprites, which hide
 * or cut what lies behind them and can make the clear unnecessary. The last test uses a device
 * that merely counts, to show that repeated drawing allocates no memory.
 */
#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "AllocationCounter.h"
#include "support/RecordingRenderDevice.h"

namespace petrun::engine {
namespace {

constexpr PixelSize kScreen{1280, 720};

// Screen y grows downwards from the top edge, so world y is subtracted from the centre. At size 5,
// (-1, -2) gives 640 - 72 = 568 and 360 + 144 = 504. Doubling the size to 10 halves the scale to
// 36 pixels per unit.
struct CameraCase {
  Vec2 cameraAt;
  float size;
  Vec2 world;
  Vec2 screen;
};

class RenderSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Scene& scene = engine.scenes().activeScene();
    cameraObject = &scene.createObject("Main Camera");
    camera = &cameraObject->addComponent<Camera>();
  }
  // The name serves both as the object's name and as its sprite, so a test can look up the object
  // in the scene and its quads in the device by the same string. The position is local, which
  // matters when a parent is given.
  SpriteRenderer& sprite(const std::string& name, Vec2 at, int order = 0, GameObject* parent = nullptr) {
    GameObject& object = engine.scenes().activeScene().createObject(name, parent);
    object.transform().setLocalPosition(at);
    auto& renderer = object.addComponent<SpriteRenderer>(name);
    renderer.setSortingOrder(order);
    return renderer;
  }
  // The engine frame comes first so that changes made by the test have taken effect before the
  // pass reads the scene.
  void drawFrame() {
    engine.runFrames(1);
    render.draw(engine);
  }

  Engine engine;
  test::RecordingRenderDevice device{kScreen};
  // Built on the device, so it must stay declared after it.
  RenderSystem render{device};
  GameObject* cameraObject = nullptr;
  Camera* camera = nullptr;
};

TEST_F(RenderSystemTest, CameraMapsWorldUnitsToScreenPixelsAndBack) {
  // Orthographic size 5 on a 720-pixel-high screen: 72 pixels per world unit.
  const CameraCase cases[] = {
      {{0, 0}, 5, {0, 0}, {640, 360}},
      {{0, 0}, 5, {0, 5}, {640, 0}},
      {{0, 0}, 5, {-1, -2}, {568, 504}},
      {{10, 2}, 5, {10, 2}, {640, 360}},
      {{10, 2}, 5, {12, 2}, {784, 360}},
      {{0, 0}, 10, {0, 5}, {640, 180}},
  };
  for (const auto& c : cases) {
    cameraObject->transform().setPosition(c.cameraAt);
    camera->setOrthographicSize(c.size);
    const Vec2 screen = camera->worldToScreen(c.world, kScreen);
    EXPECT_NEAR(screen.x, c.screen.x, 1e-3) << c.world.x << "," << c.world.y;
    EXPECT_NEAR(screen.y, c.screen.y, 1e-3) << c.world.x << "," << c.world.y;
    // Mapping back must undo the first mapping, which catches a sign or scale that is wrong in
    // just one of the two directions.
    const Vec2 back = camera->screenToWorld(screen, kScreen);
    EXPECT_NEAR(back.x, c.world.x, 1e-4);
    EXPECT_NEAR(back.y, c.world.y, 1e-4);
  }
}

TEST_F(RenderSystemTest, SpritesAreDrawnBySortingOrderThenSceneOrderAndUiLast) {
  // Created out of drawing order on purpose. The two sprites at -1 tie, so their order of creation
  // decides between them.
  sprite("front", {0, 0}, 5);
  sprite("back_a", {0, 0}, -1);
  sprite("middle", {0, 0}, 0);
  sprite("back_b", {0, 0}, -1);
  GameObject& kept = engine.scenes().activeScene().createObject("Kept");
  kept.addComponent<SpriteRenderer>("persistent_sprite").setSortingOrder(1);
  // Moves the object out of the active scene's lifetime. Its order of 1 must still place it
  // between the sprites at 0 and 5, not before or after the whole scene.
  engine.scenes().dontDestroyOnLoad(kept);
  GameObject& canvas = engine.scenes().activeScene().createObject("Canvas");
  canvas.addComponent<Canvas>();
  canvas.addComponent<Image>("ui_panel");
  drawFrame();
  EXPECT_LT(device.orderOf("back_a"), device.orderOf("back_b"));
  EXPECT_LT(device.orderOf("back_b"), device.orderOf("middle"));
  EXPECT_LT(device.orderOf("middle"), device.orderOf("persistent_sprite"));
  EXPECT_LT(device.orderOf("persistent_sprite"), device.orderOf("front"));
  EXPECT_LT(device.orderOf("front"), device.orderOf("ui_panel"));
  EXPECT_EQ(device.presents, 1);
  EXPECT_EQ(device.clearColor, camera->backgroundColor());
}

// Art prepared ahead is asked for at the pixel size the frame that draws it asks for.
TEST_F(RenderSystemTest, PreparedSpritesGetTheSizeTheirDrawAsksFor) {
  // Fractional sizes are included because both paths must round alike: 2.45 units at size 8 come
  // to 45 x 2.45 = 110.25 pixels. A difference of one pixel would mean the prepared art goes
  // unused and is made again while drawing.
  struct Case {
    Vec2 size;
    float orthographicSize;
  };
  for (const Case& c : {Case{{20.0f, 10.0f}, 5.0f}, Case{{1.3f, 0.7f}, 4.5f}, Case{{2.45f, 0.61f}, 8.0f}}) {
    SCOPED_TRACE(c.size.x);
    device.prepared.clear();
    // Called before the camera gets its new size, so the preparation has to work from the size
    // passed in and not from the camera's current one.
    render.prepare("tile", c.size, c.orthographicSize);
    camera->setOrthographicSize(c.orthographicSize);
    SpriteRenderer& tile = sprite("tile", {0.0f, 0.0f});
    tile.setSize(c.size);
    drawFrame();
    ASSERT_EQ(device.prepared.size(), 1u);
    EXPECT_EQ(device.prepared[0].first, "tile");
    const TextureInfo drawn = device.drawsOf("tile").at(0).quad.texture;
    EXPECT_EQ(device.prepared[0].second, (PixelSize{drawn.width, drawn.height}));
    // Removed so that the next case finds a single quad named "tile".
    tile.gameObject().destroy();
  }
  device.prepared.clear();
  render.prepare("", {1.0f, 1.0f}, 5.0f);
  // 0.001 units at 72 pixels per unit is 0.072 of a pixel, which leaves no pixel to make art for.
  render.prepare("speck", {0.001f, 0.001f}, 5.0f);
  EXPECT_TRUE(device.prepared.empty()) << "nothing to draw, nothing to make";
}

TEST_F(RenderSystemTest, SpriteQuadFollowsSizeScaleRotationAndFlips) {
  GameObject& parent = engine.scenes().activeScene().createObject("Parent");
  parent.transform().setLocalScale({2.0f, 1.0f});
  parent.transform().setRotationDegrees(30.0f);
  SpriteRenderer& hero = sprite("hero", {1, 0}, 0, &parent);
  hero.setSize({1.5f, 1.0f});
  // The mirroring has to come out as flipX with a positive width, not as a negative width. The
  // vertical flip is set through the renderer instead, so both sources of a flip are covered.
  hero.transform().setLocalScale({-1.0f, 1.0f});
  hero.transform().setRotationDegrees(15.0f);
  hero.setFlipY(true);
  hero.setColor(Color{1, 0.5f, 0.5f, 0.75f});
  hero.setOpaque(true);
  drawFrame();
  const auto draws = device.drawsOf("hero");
  ASSERT_EQ(draws.size(), 1u);
  const QuadDraw& q = draws[0].quad;
  // 1.5 x 1 world units, x scaled by 2 (and mirrored), at 72 pixels per unit.
  EXPECT_FLOAT_EQ(q.dest.w, 216.0f);
  EXPECT_FLOAT_EQ(q.dest.h, 72.0f);
  const Vec2 centre = camera->worldToScreen(hero.transform().position(), kScreen);
  // The rectangle is the one before turning, and the rotation travels separately. Its centre
  // therefore has to be the sprite's position on screen, whatever the angle.
  EXPECT_FLOAT_EQ(q.dest.x + q.dest.w / 2, centre.x);
  EXPECT_FLOAT_EQ(q.dest.y + q.dest.h / 2, centre.y);
  // Parent and child angles add up: 30 + 15 = 45 degrees.
  EXPECT_FLOAT_EQ(q.rotationDegrees, -45.0f) << "counter-clockwise world rotation is clockwise on screen";
  EXPECT_TRUE(q.flipX) << "negative scale mirrors";
  EXPECT_TRUE(q.flipY);
  EXPECT_EQ(q.tint, hero.color());
  EXPECT_TRUE(q.opaque);
}

TEST_F(RenderSystemTest, HiddenDisabledInactiveAndOffScreenSpritesAreNotDrawn) {
  sprite("shown", {0, 0});
  sprite("hidden", {0, 0}).setVisible(false);
  sprite("disabled", {0, 0}).setEnabled(false);
  sprite("inactive", {0, 0}).gameObject().setActive(false);
  sprite("missing_art", {0, 0});
  sprite("far_right", {20, 0});
  sprite("edge", {9.3f, 0});  // its left edge (8.8) is inside the screen's half width of 8.9 units
  SpriteRenderer& child = sprite("child_of_inactive", {0, 0}, 0, &engine.scenes().activeScene().createObject("Off"));
  // The child itself stays active; being under an inactive parent is enough to keep it from being
  // drawn.
  child.gameObject().parent()->setActive(false);
  drawFrame();
  EXPECT_EQ(device.drawsOf("shown").size(), 1u);
  EXPECT_EQ(device.drawsOf("edge").size(), 1u);
  for (const char* name : {"hidden", "disabled", "inactive", "missing_art", "far_right", "child_of_inactive"}) {
    EXPECT_TRUE(device.drawsOf(name).empty()) << name;
  }
  // Counts just "shown" and "edge", so sprites that are skipped don't add to the figure.
  EXPECT_EQ(render.spritesDrawn(), 2);
}

// Opaque sprites side by side that cover the screen replace the clear, and what lies wholly
// behind them (one alone or two together) is not drawn; what is in front is, and so is all of it
// when a wall is translucent, turned or not opaque.
TEST_F(RenderSystemTest, OpaqueSpritesCoveringTheScreenHideWhatIsBehindThem) {
  // Each wall is 12 units wide and 10 high, the full height of the screen at size 5. Centred at -6
  // and 6, they meet at x = 0 and reach from -12 to 12, past the screen's edges at about 8.9.
  const auto wall = [&](const char* name, float x, int order) -> SpriteRenderer& {
    SpriteRenderer& renderer = sprite(name, {x, 0.0f}, order);
    renderer.setSize({12.0f, 10.0f});
    renderer.setOpaque(true);
    return renderer;
  };
  wall("wall_left", -6.0f, 0);
  wall("wall_right", 6.0f, 0);
  sprite("behind", {-3.0f, 0.0f}, -1);
  // Spans -1 to 1 across the seam, so neither wall hides it alone; the pass has to take the two
  // together.
  sprite("straddling", {0.0f, 0.0f}, -1).setSize({2.0f, 1.0f});
  sprite("in_front", {-3.0f, 0.0f}, 1);
  drawFrame();
  EXPECT_FALSE(device.cleared);
  for (const char* name : {"behind", "straddling"}) EXPECT_TRUE(device.drawsOf(name).empty()) << name;
  for (const char* name : {"wall_left", "wall_right", "in_front"}) EXPECT_EQ(device.drawsOf(name).size(), 1u) << name;

  struct Case {
    const char* change;
    std::function<void(SpriteRenderer&)> apply;
  };
  // Each change stops the left wall from counting as cover. The left of the screen is then open,
  // so the clear must come back along with the sprite behind.
  const Case gaps[] = {
      {"translucent", [](SpriteRenderer& r) { r.setColor({1.0f, 1.0f, 1.0f, 0.5f}); }},
      {"turned", [](SpriteRenderer& r) { r.transform().setRotationDegrees(10.0f); }},
      {"not opaque", [](SpriteRenderer& r) { r.setOpaque(false); }},
      {"missing art", [](SpriteRenderer& r) { r.setSprite("missing_wall"); }},
  };
  for (const Case& gap : gaps) {
    SCOPED_TRACE(gap.change);
    SpriteRenderer& left = *engine.scenes().activeScene().find("wall_left")->getComponent<SpriteRenderer>();
    gap.apply(left);
    drawFrame();
    EXPECT_TRUE(device.cleared);
    EXPECT_EQ(device.drawsOf("behind").size(), 1u);
    left.gameObject().destroy();
    // This frame clears the destroyed wall away before a new one takes its name; the next case
    // looks the wall up by that name.
    engine.runFrames(1);
    wall("wall_left", -6.0f, 0);
  }
}

// Wrapping layers whose textures are opaque in their bottom quarter (ground): an earlier sprite is
// drawn only down to where that ground begins, when the ground spans its whole width, and not at
// all when the ground hides all of it. A gap, a turned or a translucent ground cuts nothing.
TEST_F(RenderSystemTest, OpaqueRowsOfLaterSpritesCutWhatTheyCoverFromEarlierOnes) {
  // The fractions run from the top of the texture to its bottom. The ground is as high as the
  // screen, so its opaque part starts at 0.75 x 720 = row 540.
  device.setOpaqueRows("ground", 0.75f, 1.0f);
  // 72 pixels per unit: the sky fills the screen; the ground tiles span it from -12 to 12 units.
  sprite("sky", {0.0f, 0.0f}, -2).setSize({20.0f, 10.0f});
  sprite("pebble", {0.25f, -4.5f}, -2).setSize({1.0f, 0.5f});  // screen rows 684 to 720, where the tiles meet
  sprite("ground", {-6.0f, 0.0f}, -1).setSize({12.0f, 10.0f});
  // Kept by reference because the cases below spoil this tile alone. The left tile then covers -12
  // to 0, which is not the sky's full width.
  SpriteRenderer& right = sprite("ground", {6.0f, 0.0f}, -1);
  right.setSize({12.0f, 10.0f});
  sprite("hero", {0.0f, -4.0f}, 0);
  drawFrame();
  ASSERT_EQ(device.drawsOf("sky").size(), 1u);
  // The ground's top row is 540; one row of slack under it.
  EXPECT_EQ(device.drawsOf("sky")[0].quad.shownRows, (RowSpan{0.0f, 541.0f}));
  EXPECT_TRUE(device.drawsOf("pebble").empty());
  // Nothing opaque lies in front of the ground, so its quads carry no row limit. An unset limit
  // means the whole quad is drawn.
  for (const auto& ground : device.drawsOf("ground")) EXPECT_FALSE(ground.quad.shownRows);
  EXPECT_EQ(device.drawsOf("hero").size(), 1u) << "in front of the ground";

  struct Case {
    const char* change;
    std::function<void()> apply;
  };
  // Moving the right tile to 6.5 opens a gap from 0 to 0.5. The pebble reaches from -0.25 to 0.75
  // and so shows through it.
  const Case wholes[] = {
      {"a gap between the tiles", [&] { right.transform().setLocalPosition({6.5f, 0.0f}); }},
      {"turned", [&] { right.transform().setRotationDegrees(2.0f); }},
      {"translucent", [&] { right.setColor({1.0f, 1.0f, 1.0f, 0.9f}); }},
  };
  for (const Case& c : wholes) {
    SCOPED_TRACE(c.change);
    c.apply();
    drawFrame();
    ASSERT_EQ(device.drawsOf("sky").size(), 1u);
    EXPECT_FALSE(device.drawsOf("sky")[0].quad.shownRows);
    EXPECT_EQ(device.drawsOf("pebble").size(), 1u);
    // All three properties are restored after each case, whichever one was changed, so that the
    // cases don't add up.
    right.transform().setLocalPosition({6.0f, 0.0f});
    right.transform().setRotationDegrees(0.0f);
    right.setColor(Color::white());
  }
}

// A sprite whose texture is opaque in every row is drawn as one marked opaque: without blending,
// hiding what lies behind it and, spanning the screen, replacing the clear.
TEST_F(RenderSystemTest, TexturesOpaqueInEveryRowAreDrawnAsOpaqueSprites) {
  device.setOpaqueRows("sky", 0.0f, 1.0f);
  // The hill is 144 pixels high, so the missing hundredth is about 1.4 rows. Being almost opaque
  // isn't enough, since drawing without blending would spoil those rows.
  device.setOpaqueRows("hill", 0.0f, 0.99f);
  sprite("behind", {0.0f, 0.0f}, -2);
  sprite("sky", {0.0f, 0.0f}, -1).setSize({20.0f, 10.0f});
  sprite("hill", {0.0f, 0.0f}, 0).setSize({2.0f, 2.0f});
  drawFrame();
  EXPECT_FALSE(device.cleared);
  EXPECT_TRUE(device.drawsOf("behind").empty());
  ASSERT_EQ(device.drawsOf("sky").size(), 1u);
  EXPECT_TRUE(device.drawsOf("sky")[0].quad.opaque);
  ASSERT_EQ(device.drawsOf("hill").size(), 1u);
  EXPECT_FALSE(device.drawsOf("hill")[0].quad.opaque) << "its last row is not opaque";
}

TEST_F(RenderSystemTest, NoCameraDrawsOnlyTheUi) {
  // Without an active camera there is no mapping from world to screen, so world sprites are left
  // out and black takes the place of the camera's background colour.
  cameraObject->setActive(false);
  sprite("world", {0, 0});
  GameObject& canvas = engine.scenes().activeScene().createObject("Canvas");
  canvas.addComponent<Canvas>();
  // An image made from a colour alone, without a sprite, still gives one draw.
  canvas.addComponent<Image>(Color::white());
  drawFrame();
  EXPECT_TRUE(device.drawsOf("world").empty());
  EXPECT_EQ(device.draws.size(), 1u);
  EXPECT_EQ(device.clearColor, Color::black());
}

TEST_F(RenderSystemTest, RequestedScreenshotIsTakenOnceAfterDrawingAndBeforePresenting) {
  sprite("a", {0, 0});
  render.requestScreenshot("shot.png");
  drawFrame();
  // A second frame shows that the request is used up by the first; otherwise two screenshots would
  // be recorded.
  drawFrame();
  ASSERT_EQ(device.screenshots.size(), 1u);
  EXPECT_EQ(device.screenshots[0], "shot.png");
  // One quad had been drawn when the screenshot was taken, so the picture holds the sprite and not
  // an empty frame.
  EXPECT_EQ(device.screenshotDrawCount, 1u);
  EXPECT_TRUE(render.lastScreenshotSaved());
}

// A device that only counts, so the test sees the render pass's own allocations.
class CountingDevice final : public RenderDevice {
 public:
  PixelSize outputSize() const override { return kScreen; }
  // Claims to have art for any name at exactly the size asked for, so no sprite is dropped for
  // want of a texture.
  TextureInfo sprite(std::string_view, int w, int h) override { return {1, w, h}; }
  std::optional<PixelSize> spriteNativeSize(std::string_view) override { return PixelSize{64, 64}; }
  TextureInfo text(std::string_view, const TextStyle& style) override { return {2, 100, style.pixelSize}; }
  PixelSize measureText(std::string_view, const TextStyle& style) override { return {100, style.pixelSize}; }
  void beginFrame(Color) override {}
  void drawQuad(const QuadDraw&) override { ++draws; }
  void drawFilled(const FillDraw&) override { ++draws; }
  void setClipRect(std::optional<PixelRect>) override {}
  bool screenshot(const std::filesystem::path&) override { return true; }
  void present() override {}
  int draws = 0;
};

TEST_F(RenderSystemTest, SteadyStateFramesAllocateNothing) {
  CountingDevice counting;
  // A pass of its own on the counting device. The fixture's device keeps records of its calls, and
  // storing those would allocate and hide what the pass itself does.
  RenderSystem pass(counting);
  // The sprites stand between -5 and 4 units, all on screen, and their orders cycle through 0, 1
  // and 2, so sorting has real work to do in each pass.
  for (int i = 0; i < 50; ++i) sprite("s" + std::to_string(i), {static_cast<float>(i % 10) - 5, 0}, i % 3);
  GameObject& canvas = engine.scenes().activeScene().createObject("Canvas");
  canvas.addComponent<Canvas>();
  for (int i = 0; i < 10; ++i) {
    GameObject& label = engine.scenes().activeScene().createObject("Label", &canvas);
    label.addComponent<RectTransform>();
    // Sliced images and text are included so that the UI drawing paths are measured along with the
    // plain sprites.
    label.addComponent<Image>("panel").setSliced(16);
    label.addComponent<Text>("Label text");
  }
  engine.runFrames(1);
  // A first draw before counting starts lets the pass set up whatever storage it keeps between
  // frames. What is measured is the steady state, not the first frame.
  pass.draw(engine);
  test::AllocationCounter counter;
  // Just the pass is repeated, without engine frames in between, so allocations made by the game
  // loop don't enter the count.
  for (int i = 0; i < 5; ++i) pass.draw(engine);
  EXPECT_EQ(counter.allocations(), 0);
  // Guards against a pass that allocates nothing because it draws nothing. With the warm-up there
  // are six draws, so the 50 sprites alone give 300.
  EXPECT_GT(counting.draws, 5 * 50);
}

}  // namespace
}  // namespace petrun::engine
