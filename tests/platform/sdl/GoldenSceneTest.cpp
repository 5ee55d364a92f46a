/*
 * Builds small scenes, renders them with a headless front end and compares screenshots with stored
 * pictures. One test covers interface widgets, one covers world sprites, and one covers the
 * layered backdrop, which must match exactly. Each scene is built on the engine's active scene and
 * then handed to `expectFrameMatches`, which runs frames until the sprites have settled before it
 * takes the picture. Positions, sizes and colours are fixed, so a change to any of them needs new
 * golden pictures.
 */
#include <gtest/gtest.h>

#include "GoldenImage.h"
#include "SdlTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "platform/sdl/SdlFrontend.h"
#include "support/TempDir.h"

namespace petrun {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

// A headless front end on the test fixtures' sprites, drawing 640 x 360 frames.
class GoldenSceneTest : public ::testing::Test {
 protected:
  // Adds a child with a RectTransform. The size is set as a delta and the position is relative to
  // the anchor, so {0.5f, 0.5f} with {0, 0} centres the child on its parent.
  GameObject& ui(const std::string& name, GameObject& parent, Vec2 anchor, Vec2 position, Vec2 size) {
    GameObject& object = scene().createObject(name, &parent);
    auto& rect = object.addComponent<engine::RectTransform>();
    rect.setAnchor(anchor);
    rect.setSizeDelta(size);
    rect.setAnchoredPosition(position);
    return object;
  }
  // Returns the text so that a caller can chain an outline or a shadow onto it.
  engine::Text& label(GameObject& object, const std::string& text, float size, Color color) {
    auto& t = object.addComponent<engine::Text>(text, size);
    t.setColor(color);
    return t;
  }
  engine::Scene& scene() { return engine.scenes().activeScene(); }
  // The frame after every sprite has settled on a texture of its drawn size (sizes a large
  // picture changes to are made on the worker: the frames wait for it).
  void expectFrameMatches(const std::string& golden, test::GoldenTolerance tolerance = {}) {
    const auto file = dir / (golden + ".png");
    const auto& sprites = frontend.device().spriteCache();
    // Runs at least kSettleFrames frames, then goes on while textures are still being prepared.
    // The bound of 5000 keeps a stuck worker from hanging the test.
    for (int i = 0; i < platform::SpriteCache::kSettleFrames || (sprites.preparing() > 0 && i < 5000); ++i) {
      frontend.runFrame();
      // Gives the worker thread time to finish instead of spinning through the frames.
      if (sprites.preparing() > 0) SDL_Delay(1);
    }
    // Only a request: the picture is written by the next runFrame, so that call must come before
    // the result is checked.
    frontend.renderSystem().requestScreenshot(file);
    frontend.runFrame();
    // Leaves the helper if saving failed, since there would be no new file to compare.
    ASSERT_TRUE(frontend.renderSystem().lastScreenshotSaved());
    test::expectMatchesGolden(file, golden, tolerance);
  }

  test::TempDir dir;
  // Declared before `frontend`, which refers to it and so must be built after it and destroyed
  // before it.
  engine::Engine engine;
  platform::SdlFrontend frontend{engine, platform::SdlFrontendDef{
                                             .video = {.width = 640, .height = 360, .headless = true},
                                             .spriteFolders = {test::sdlTestDir() / "fixtures"},
                                         }};
};

// Puts one of each widget style into a single picture: sliced panels, outlined and shadowed text,
// a disabled button, bar and radial fills, a toggle and wrapped text.
TEST_F(GoldenSceneTest, UiScene) {
  const Color ink = Color::bytes(90, 50, 20);
  GameObject& canvas = scene().createObject("Canvas");
  canvas.addComponent<engine::Canvas>();
  canvas.addComponent<engine::Image>(Color::bytes(70, 150, 210));

  GameObject& panel = ui("Panel", canvas, {0.5f, 0.5f}, {0, 0}, {1200, 860});
  panel.addComponent<engine::Image>("panel").setSliced(16);
  GameObject& title = ui("Title", panel, {0.5f, 1}, {0, -90}, {1000, 120});
  label(title, "Pet Run", 96, Color::bytes(255, 200, 60)).setOutline(ink, 5);
  title.getComponent<engine::Text>()->setBold(true);

  GameObject& play = ui("Play", panel, {0.5f, 0.5f}, {-260, 120}, {420, 140});
  play.addComponent<engine::Image>("button").setSliced(18);
  play.addComponent<engine::Button>();
  label(ui("Label", play, {0.5f, 0.5f}, {0, 0}, {420, 140}), "Play", 64, Color::white()).setShadow(ink, 4);
  GameObject& shop = ui("Shop", panel, {0.5f, 0.5f}, {260, 120}, {420, 140});
  shop.addComponent<engine::Image>("button").setSliced(18);
  // Differs from "Play" only in label, place and this flag, so the picture shows how a disabled
  // button is drawn.
  shop.addComponent<engine::Button>().setInteractable(false);
  label(ui("Label", shop, {0.5f, 0.5f}, {0, 0}, {420, 140}), "Shop", 64, Color::white()).setShadow(ink, 4);

  GameObject& barBack = ui("Bar", panel, {0.5f, 0.5f}, {-150, -80}, {700, 50});
  barBack.addComponent<engine::Image>(Color::bytes(60, 40, 30));
  auto& fill = ui("Fill", barBack, {0.5f, 0.5f}, {0, 0}, {700, 50}).addComponent<engine::Image>(Color::bytes(90, 200, 80));
  fill.setFilled(engine::FillMethod::Horizontal);
  // Shows 0.6 of the 700-unit bar, which is 420 units, with the darker back visible in the rest.
  fill.setFillAmount(0.6f);
  auto& countdown = ui("Countdown", panel, {0.5f, 0.5f}, {380, -80}, {120, 120}).addComponent<engine::Image>("ball");
  countdown.setFilled(engine::FillMethod::Radial360, engine::FillOrigin::Top);
  // A radial fill of 0.7 covers 252 of 360 degrees, starting from the top.
  countdown.setFillAmount(0.7f);

  GameObject& toggleObject = ui("Sound", panel, {0.5f, 0.5f}, {-480, -260}, {90, 90});
  toggleObject.addComponent<engine::Image>(Color::bytes(255, 255, 255));
  GameObject& check = ui("Check", toggleObject, {0.5f, 0.5f}, {0, 0}, {60, 60});
  check.addComponent<engine::Image>(Color::bytes(40, 160, 60));
  auto& toggle = toggleObject.addComponent<engine::Toggle>();
  // The check mark is a separate child object, and the toggle is told which one to show for its
  // state.
  toggle.setGraphic(&check);
  toggle.setIsOnWithoutNotify(true);
  auto& note = label(ui("Note", panel, {0.5f, 0.5f}, {80, -270}, {860, 130}),
                     "Sound on. Collect coins and run as far as you can!", 40, ink);
  // The note is too long for one line at this size, so the picture also covers line breaking.
  note.setWrap(true);
  note.setAlignment(engine::Text::Align::MiddleLeft);

  expectFrameMatches("ui_scene");
}

TEST_F(GoldenSceneTest, SpriteScene) {
  GameObject& cameraObject = scene().createObject("Camera");
  auto& camera = cameraObject.addComponent<engine::Camera>();
  camera.setBackgroundColor(Color::bytes(150, 210, 240));
  // Off the origin on both axes, so a renderer that ignored the camera's position would give a
  // different picture.
  cameraObject.transform().setPosition({1.0f, 1.5f});
  // Creates a sprite in world units and returns its renderer, so each call below can add the one
  // property it is there to show. A higher order is drawn later, on top.
  auto sprite = [&](const std::string& art, Vec2 at, Vec2 size, int order) -> engine::SpriteRenderer& {
    GameObject& object = scene().createObject(art);
    object.transform().setPosition(at);
    auto& renderer = object.addComponent<engine::SpriteRenderer>(art, size);
    renderer.setSortingOrder(order);
    return renderer;
  };
  // Ten tiles, 2 units wide, with centres from -8 to 10: they meet edge to edge from -9 to 11, so
  // a seam between them would show.
  for (int i = -4; i <= 5; ++i) sprite("ground", {2.0f * static_cast<float>(i), -1.5f}, {2.0f, 0.5f}, 0);
  sprite("ball", {0.0f, 0.0f}, {2.0f, 2.0f}, 2);
  // Created after the first ball but with a lower order, so it must appear behind it. Its colour
  // tints the art and makes it partly transparent.
  sprite("ball", {1.0f, 0.5f}, {2.0f, 2.0f}, 1).setColor(Color{1.0f, 0.4f, 0.4f, 0.8f});
  sprite("halves", {4.0f, 3.0f}, {2.0f, 1.0f}, 3).setFlipX(true);
  sprite("halves", {-3.0f, 3.0f}, {2.0f, 1.0f}, 3).transform().setRotationDegrees(30.0f);
  // The uneven scale turns the 1 x 1 ball into an ellipse 2 units wide and 0.5 high.
  sprite("ball", {-4.0f, 0.0f}, {1.0f, 1.0f}, 2).transform().setLocalScale({2.0f, 0.5f});

  expectFrameMatches("sprite_scene");
}

// A run's backdrop: three wrapping layers, the far one opaque, the nearer ones with opaque ground
// at their feet, drawn over a frame left magenta. Whatever the pass leaves out because nearer
// layers hide it must never show, and every pixel stays what drawing each layer whole gives,
// still, between whole pixels and scaled.
TEST_F(GoldenSceneTest, ParallaxLayersDrawTheSamePicture) {
  GameObject& cameraObject = scene().createObject("Camera");
  auto& camera = cameraObject.addComponent<engine::Camera>();
  GameObject& root = scene().createObject("Backdrop");
  // The layers are 10 units high and centred 5 above this point, so their bottom edge lies on the
  // root's origin. Scaling the root therefore keeps that edge in place.
  root.transform().setPosition({0.0f, -5.0f});
  struct Layer {
    const char* art;
    float left;  // the first copy's centre; the second is 20 units to the right, or `gap` more
    float gap;
  };
  // The near layer's copies cover -17.45 to 2.55 and 3.6 to 23.6. The strip of 1.05 units between
  // them shows the layers behind, which must not be left out there. The far layer's copies meet
  // exactly at 3.7.
  const Layer layers[] = {{"layer_far", -6.3f, 0.0f}, {"layer_mid", -4.15f, 0.0f}, {"layer_near", -7.45f, 1.05f}};
  for (int i = 0; i < 3; ++i) {
    for (int copy = 0; copy < 2; ++copy) {
      GameObject& tile = scene().createObject(layers[i].art, &root);
      tile.transform().setLocalPosition({layers[i].left + static_cast<float>(copy) * (20.0f + layers[i].gap), 5.0f});
      auto& sprite = tile.addComponent<engine::SpriteRenderer>(layers[i].art, Vec2{20.0f, 10.0f});
      // Orders run from -10 for the far layer to -8 for the near one.
      sprite.setSortingOrder(-10 + i);
      // Only the far layer is declared opaque as a whole; the others have see-through parts.
      sprite.setOpaque(i == 0);
    }
  }
  GameObject& between = scene().createObject("ball", &root);
  between.transform().setLocalPosition({-2.0f, 1.5f});
  // Shares order -9 with the middle layer and lies below the near one, so it tests a sprite drawn
  // in the midst of the layers.
  between.addComponent<engine::SpriteRenderer>("ball", Vec2{1.5f, 1.5f}).setSortingOrder(-9);
  GameObject& front = scene().createObject("ball", &root);
  front.transform().setLocalPosition({4.0f, 0.8f});
  // Keeps the default sorting order, in contrast to the ball among the layers.
  front.addComponent<engine::SpriteRenderer>("ball", Vec2{1.0f, 1.0f});

  struct Case {
    const char* golden;
    float cameraY;  // world units; 0.37 puts the layers' edges between whole pixels
    float zoom;     // the backdrop's scale about its bottom edge
  };
  for (const Case& c : {Case{"parallax_still", 0.0f, 1.0f}, Case{"parallax_between_pixels", 0.37f, 1.0f},
                        Case{"parallax_zoomed", 0.0f, 1.07f}}) {
    SCOPED_TRACE(c.golden);
    // Hides the backdrop for one frame, so that the frame is filled with magenta. It must be run
    // before the root is switched on again, or there would be no magenta left behind to reveal a
    // gap.
    root.setActive(false);
    camera.setBackgroundColor(Color::bytes(255, 0, 255));
    frontend.runFrame();
    root.setActive(true);
    // Dark rather than magenta from here on, so magenta in the picture can only be left over from
    // the earlier frame.
    camera.setBackgroundColor(Color::bytes(20, 20, 20));
    cameraObject.transform().setPosition({0.0f, c.cameraY});
    // At 1.07 a layer of 20 x 10 units becomes 21.4 x 10.7, and the gap and the balls grow with
    // it.
    root.transform().setLocalScale({c.zoom, c.zoom});
    // No tolerance: one differing pixel is enough to fail, as leaving out hidden parts must not
    // change the result.
    expectFrameMatches(c.golden, test::GoldenTolerance::exact());
  }
}

}  // namespace
}  // namespace petrun
