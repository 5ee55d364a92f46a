/*
 * Builds small UI scenes on a recording render device and checks where elements land and what gets
 * drawn. Placement tests mostly run the layout walk alone and read each screenRect(), while
 * drawing tests run a frame, draw, and then look up the recorded draws by sprite name or text.
 * Positions and sizes go in as canvas reference units with y pointing up; expected rectangles are
 * screen pixels with y pointing down from the top left. At the default 1920 x 1080 one unit is one
 * pixel, and at 1280 x 720 it is 2/3 of a pixel.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "UiTestScene.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"

namespace petrun::engine {
namespace {

// The tolerance is there because expected values are typed to two decimals, such as 733.33 for
// 733.333...
void expectRect(const PixelRect& actual, const PixelRect& expected) {
  EXPECT_NEAR(actual.x, expected.x, 0.01f);
  EXPECT_NEAR(actual.y, expected.y, 0.01f);
  EXPECT_NEAR(actual.w, expected.w, 0.01f);
  EXPECT_NEAR(actual.h, expected.h, 0.01f);
}

// Runs layout without a frame or a draw. The visitor does nothing because the walk itself updates
// each element's screenRect() and pixelScale(), so call this again after moving anything.
void layout(test::UiTestScene& ui) {
  UiLayout::walk(*ui.canvas->getComponent<Canvas>(), ui.device.outputSize(), [](const UiElement&) {});
}

// One placement: the inputs are reference units with y up, the expected rectangle is screen pixels
// with y down.
struct AnchorCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
  PixelRect expected;
};

TEST(UiLayout, AnchorsPivotPositionAndSizePlaceElementsOnAWideScreen) {
  // 1600 x 720: 2/3 pixel per reference unit, so the canvas is 2400 x 1080 reference units.
  const AnchorCase cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {733.33f, 326.67f, 133.33f, 66.67f}},
      {"top right", {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 100}, {1453.33f, 13.33f, 133.33f, 66.67f}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {13.33f, 13.33f, 1573.33f, 693.33f}},
      {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {-100, 120}, {33.33f, 620.0f, 1533.33f, 80.0f}},
  };
  // Worked through for "bottom bar": the anchors span the full 2400 units, so the width is 2400 -
  // 100 = 2300 units, or 1533.33 pixels, and the left edge is 50 units, or 33.33 pixels. The pivot
  // is on the bottom edge, 30 units (20 pixels) up, and the height is 80 pixels, so the top is at
  // 720 - 20 - 80 = 620.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::UiTestScene ui({1600, 720});
    GameObject& object = ui.element("e", c.position, c.sizeDelta);
    auto* rect = object.getComponent<RectTransform>();
    // The element was made with centred anchors and already has its position and size. Changing
    // the anchors must leave those numbers as they are, now measured from the new anchors.
    rect->setAnchors(c.anchorMin, c.anchorMax);
    rect->setPivot(c.pivot);
    layout(ui);
    expectRect(rect->screenRect(), c.expected);
    // The scale comes from the height here: 720 pixels over 1080 units.
    EXPECT_NEAR(rect->pixelScale(), 2.0f / 3.0f, 1e-5f);
  }
}

TEST(UiLayout, ChildrenLiveInTheirParentsScaledRectangle) {
  test::UiTestScene ui;
  GameObject& parent = ui.element("Panel", {0, 0}, {400, 400});
  // The scale works about the centred pivot: 400 units become 200 pixels around (960, 540), so the
  // panel starts at (860, 440). The child's offset shrinks with it, 10 units to 5 pixels, which
  // gives (865, 445).
  parent.transform().setLocalScale({0.5f, 0.5f});
  GameObject& child = ui.element("Corner", {10, -10}, {100, 100}, &parent, {0, 1}, {0, 1});
  GameObject& cover = ui.element("Cover", {0, 0}, {100, 100}, &parent);
  // Stretching replaces the 100 x 100 size given above, so the cover must match the panel's scaled
  // rectangle exactly.
  cover.getComponent<RectTransform>()->stretchToParent();
  layout(ui);
  expectRect(cover.getComponent<RectTransform>()->screenRect(), {860, 440, 200, 200});
  expectRect(parent.getComponent<RectTransform>()->screenRect(), {860, 440, 200, 200});
  expectRect(child.getComponent<RectTransform>()->screenRect(), {865, 445, 50, 50});
  EXPECT_FLOAT_EQ(child.getComponent<RectTransform>()->pixelScale(), 0.5f);
}

TEST(UiLayout, AnchoredPositionIsTheLocalPositionSoPositionTweensMoveElements) {
  test::UiTestScene ui;
  GameObject& bar = ui.element("Bar", {0, 200}, {400, 100}, nullptr, {0.5f, 1}, {0.5f, 1});
  auto* rect = bar.getComponent<RectTransform>();
  // Holds before any layout has run, since both names refer to the same value.
  EXPECT_EQ(bar.transform().localPosition(), (Vec2{0, 200}));
  layout(ui);
  EXPECT_FLOAT_EQ(rect->screenRect().y, -200.0f) << "above the top edge";
  // Moves the bar through its transform alone, as a tween would. The screen rectangle follows at
  // the next layout.
  bar.transform().setLocalPosition({0, 0});
  layout(ui);
  EXPECT_FLOAT_EQ(rect->screenRect().y, 0.0f);
  EXPECT_EQ(rect->anchoredPosition(), (Vec2{0, 0}));
}

TEST(UiLayout, CanvasesDrawBySortingOrderAndThePersistentOnesOverTheScene) {
  test::UiTestScene ui;
  ui.canvas->addComponent<Image>("scene_ui");
  GameObject& overlay = ui.scene().createObject("Overlay");
  overlay.addComponent<Canvas>().setSortingOrder(10);
  overlay.addComponent<Image>("overlay_ui");
  GameObject& kept = ui.scene().createObject("Kept");
  // Left at the default sorting order, the same as the scene's canvas, so only being persistent
  // can put it on top of that one. The overlay's order of 10 still wins over both.
  kept.addComponent<Canvas>();
  kept.addComponent<Image>("kept_ui");
  ui.engine.scenes().dontDestroyOnLoad(kept);
  // Has a canvas of its own but sits under another. Treating it as an outer canvas as well would
  // draw its image twice.
  GameObject& nested = ui.scene().createObject("Nested", &overlay);
  nested.addComponent<Canvas>();
  nested.addComponent<Image>("nested_ui");
  ui.frame();
  ui.draw();
  EXPECT_LT(ui.device.orderOf("scene_ui"), ui.device.orderOf("kept_ui"));
  EXPECT_LT(ui.device.orderOf("kept_ui"), ui.device.orderOf("overlay_ui"));
  EXPECT_EQ(ui.device.drawsOf("nested_ui").size(), 1u) << "a nested canvas is drawn once, with its outer one";
}

TEST(UiDrawing, SlicedImagesKeepTheirCornersAndStretchTheMiddleWithoutSeams) {
  test::UiTestScene ui({1280, 720});
  GameObject& panel = ui.element("Panel", {0, 0}, {900, 300});
  panel.addComponent<Image>("panel").setSliced(16);
  ui.frame();
  ui.draw();
  const auto draws = ui.device.drawsOf("panel");
  // The nine pieces come row by row, so the index is row * 3 + column: 0 is the top left, 4 the
  // middle and 8 the bottom right.
  ASSERT_EQ(draws.size(), 9u);
  // Corners are 16 reference units: 10.67 pixels at 2/3 pixel per unit, on whole pixels.
  const PixelRect& topLeft = draws[0].quad.dest;
  EXPECT_NEAR(topLeft.w, 10.67f, 0.5f);
  EXPECT_NEAR(topLeft.h, 10.67f, 0.5f);
  // 900 units are 600 pixels, less a corner on each side. The tolerance is wider than for a corner
  // because both edges of the middle may be rounded.
  EXPECT_NEAR(draws[4].quad.dest.w, 600.0f - 2 * 10.67f, 1.0f) << "the middle stretches";
  // Compared exactly, not nearly: neighbours must share the very same edge, or a gap or overlap
  // would show. These are the pieces with one to their right; the next line takes those with one
  // below.
  for (int i : {0, 1, 3, 4, 6, 7}) EXPECT_EQ(draws[i].quad.dest.right(), draws[i + 1].quad.dest.x) << i;
  for (int i : {0, 1, 2, 3, 4, 5}) EXPECT_EQ(draws[i].quad.dest.bottom(), draws[i + 3].quad.dest.y) << i;
  const PixelRect rect = panel.getComponent<RectTransform>()->screenRect();
  EXPECT_NEAR(draws[8].quad.dest.right(), rect.right(), 0.5f);
  EXPECT_NEAR(draws[8].quad.dest.bottom(), rect.bottom(), 0.5f);
  // The sprite is rasterised at its own 64 x 64, so the corner is its 16 x 16 pixels.
  EXPECT_EQ(draws[0].quad.source, (PixelRect{0, 0, 16, 16}));
  // The last corner starts at 64 - 16 = 48 in the sprite.
  EXPECT_EQ(draws[8].quad.source, (PixelRect{48, 48, 16, 16}));
}

TEST(UiDrawing, PreservedAspectFitsTheSpriteInsideItsRectangle) {
  test::UiTestScene ui;
  GameObject& icon = ui.element("Icon", {0, 0}, {200, 100});
  icon.addComponent<Image>("icon").setPreserveAspect(true);  // the recording device's sprites are 64 x 64
  ui.frame();
  ui.draw();
  const auto draws = ui.device.drawsOf("icon");
  ASSERT_EQ(draws.size(), 1u);
  // A square sprite in a 200 x 100 box is limited by the height, so it is 100 x 100, centred on
  // (960, 540).
  EXPECT_EQ(draws[0].quad.dest, (PixelRect{910, 490, 100, 100}));
}

TEST(UiDrawing, FilledImagesPassTheirFill) {
  test::UiTestScene ui;
  GameObject& timer = ui.element("Timer", {0, 0}, {100, 100});
  auto& image = timer.addComponent<Image>("ring");
  image.setFilled(FillMethod::Radial360, FillOrigin::Top, false);
  // Amounts above 1 are clamped when set. The 0.25 set next is the one that has to reach the
  // device.
  image.setFillAmount(1.5f);
  EXPECT_FLOAT_EQ(image.fillAmount(), 1.0f);
  image.setFillAmount(0.25f);
  ui.frame();
  ui.draw();
  const auto draws = ui.device.drawsOf("ring");
  ASSERT_EQ(draws.size(), 1u);
  ASSERT_TRUE(draws[0].filled);
  EXPECT_EQ(draws[0].fill.method, FillMethod::Radial360);
  EXPECT_FALSE(draws[0].fill.clockwise);
  EXPECT_FLOAT_EQ(draws[0].fill.amount, 0.25f);
}

struct AlignCase {
  Text::Align align;
  float x, y;  // expected top-left of a 100 x 40 text in a 400 x 200 rectangle at (760, 440)
};

TEST(UiDrawing, TextsAreSizedByTheCanvasAndPlacedByTheirAlignment) {
  const AlignCase cases[] = {
      {Text::Align::UpperLeft, 760, 440},  {Text::Align::MiddleCenter, 910, 520},
      {Text::Align::LowerRight, 1060, 600}, {Text::Align::MiddleLeft, 760, 520},
  };
  // The box leaves 300 pixels of free width and 160 of free height. Middle centre takes half of
  // each, 760 + 150 = 910 and 440 + 80 = 520; lower right takes all of it, 1060 and 600.
  for (const auto& c : cases) {
    test::UiTestScene ui;
    GameObject& label = ui.element("Label", {0, 0}, {400, 200});
    auto& text = label.addComponent<Text>("12345", 40.0f);  // 5 characters of 20 pixels
    text.setAlignment(c.align);
    text.setColor(Color{1, 0, 0, 0.5f});
    ui.frame();
    ui.draw();
    const auto draws = ui.device.drawsOf("12345");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].quad.dest, (PixelRect{c.x, c.y, 100, 40})) << static_cast<int>(c.align);
    // The text is rendered opaque and the 0.5 is applied as it is drawn, so fading a label does
    // not change its text style.
    EXPECT_EQ(ui.device.lastTextStyle.color, (Color{1, 0, 0, 1})) << "alpha goes through the tint";
    EXPECT_FLOAT_EQ(draws[0].quad.tint.a, 0.5f);
  }
}

TEST(UiDrawing, TextSizeWrapAndOutlineFollowTheScreen) {
  test::UiTestScene ui({1280, 720});
  GameObject& label = ui.element("Label", {0, 0}, {600, 300});
  auto& text = label.addComponent<Text>("Hello", 60.0f);
  text.setWrap(true);
  text.setOutline(Color::black(), 3.0f);
  text.setAlignment(Text::Align::UpperLeft);
  ui.frame();
  ui.draw();
  const TextStyle& style = ui.device.lastTextStyle;
  // Every length in the style is scaled by 2/3: the font from 60 to 40, the wrap width from 600 to
  // 400 and the outline from 3 to 2.
  EXPECT_EQ(style.pixelSize, 40);
  EXPECT_EQ(style.wrapWidth, 400);
  EXPECT_EQ(style.effect, TextEffect::Outline);
  EXPECT_EQ(style.effectPixels, 2);
  const auto draws = ui.device.drawsOf("Hello");
  ASSERT_EQ(draws.size(), 1u);
  const PixelRect rect = label.getComponent<RectTransform>()->screenRect();
  // The box's left edge is rounded to a whole pixel first, then the 2 pixel outline moves the
  // texture further left, which keeps the glyphs on the edge.
  EXPECT_FLOAT_EQ(draws[0].quad.dest.x, std::round(rect.x) - 2.0f) << "the outline margin sits outside the glyphs";
}

// A label scaled by its own transform (a scale tween) keeps one text texture, rendered at its
// unscaled size and drawn scaled about the same place, instead of a new one every frame.
TEST(UiDrawing, ALabelScaledByItsOwnTransformKeepsOneTextSize) {
  test::UiTestScene ui;
  GameObject& label = ui.element("Label", {0, 0}, {400, 400});
  label.addComponent<Text>("GO", 200.0f).setAlignment(Text::Align::MiddleCenter);
  // A set, so one entry at the end proves that the three draws asked for the same size.
  std::set<int> pixelSizes;
  for (const float scale : {0.25f, 0.5f, 1.0f}) {
    SCOPED_TRACE(scale);
    label.transform().setLocalScale({scale, scale});
    ui.frame();
    ui.draw();
    pixelSizes.insert(ui.device.lastTextStyle.pixelSize);
    const auto draws = ui.device.drawsOf("GO");
    ASSERT_EQ(draws.size(), 1u);
    const PixelRect& dest = draws[0].quad.dest;
    // "GO" at 200 pixels is 2 x 100 wide and 200 high, so a scale of 0.25 draws it as 50 x 50.
    EXPECT_NEAR(dest.w, 200.0f * scale, 0.01f);
    EXPECT_NEAR(dest.h, 200.0f * scale, 0.01f);
    EXPECT_NEAR(dest.x + dest.w / 2, 960.0f, 1.0f) << "centred where the unscaled label is";
    EXPECT_NEAR(dest.y + dest.h / 2, 540.0f, 1.0f);
  }
  EXPECT_EQ(pixelSizes, std::set<int>{200});
}

TEST(UiDrawing, AOneLineTextWiderThanItsBoxIsDrawnSmallerThenCutAndOnlyWhatCannotFitIsAWarning) {
  test::UiTestScene ui;
  std::vector<std::string> warnings, notes;
  ui.engine.log().addSink([&](common::LogLevel level, std::string_view line) {
    (level == common::LogLevel::Warning ? warnings : notes).emplace_back(line);
  });
  // A render system of its own, given the engine's log, because the scene's is built without one.
  RenderSystem render(ui.device, &ui.engine.log());
  GameObject& row = ui.element("Row", {0, 0}, {400, 200});
  // The recording device draws a character half its pixel size wide: 40 px text, 20 px a character.
  auto& shrinks = ui.element("Shrinks", {0, 0}, {100, 40}, &row).addComponent<Text>("123456", 40.0f);  // 120 px
  ui.element("Fits", {0, 60}, {100, 40}, &row).addComponent<Text>("12345", 40.0f);                     // 100 px
  // At 24 px a character is 12 pixels, so eight fit in 100: five of the text plus the dots. The
  // fifth is a space and is dropped, leaving "1234...".
  ui.element("Cut", {0, -60}, {100, 40}, &row).addComponent<Text>("1234 567890123456", 40.0f);
  ui.element("Wraps", {0, -120}, {100, 40}, &row).addComponent<Text>("1234567890", 40.0f).setWrap(true);
  // Even at 24 px the three dots need 36 pixels, and the box has 20.
  auto& narrow = ui.element("Narrow", {200, 0}, {20, 40}, &row).addComponent<Text>("1234", 40.0f);
  ui.frame();
  render.draw(ui.engine);
  // The second draw shows that an unchanged label is not reported again.
  render.draw(ui.engine);
  ASSERT_EQ(ui.device.drawsOf("123456").size(), 1u) << "shrunk, whole";
  EXPECT_EQ(ui.device.drawsOf("123456")[0].quad.dest.w, 99.0f) << "at 33 px, the largest size that fits";
  EXPECT_EQ(ui.device.drawsOf("12345").size(), 1u);
  EXPECT_EQ(ui.device.drawsOf("1234...").size(), 1u) << "at the smallest size (24 px), cut before the space";
  EXPECT_EQ(ui.device.drawsOf("1234567890").size(), 1u) << "wrapped text is not fitted";
  ASSERT_EQ(warnings.size(), 1u) << "only the box that not even \"...\" fits is a fault";
  EXPECT_NE(warnings[0].find("Canvas/Row/Narrow \"1234\""), std::string::npos) << warnings[0];
  const auto cutNotes = std::count_if(notes.begin(), notes.end(), [](const std::string& line) {
    return line.find("Text cut to fit its box: Canvas/Row/Cut \"1234 567890123456\" shows \"1234...\"") != std::string::npos;
  });
  EXPECT_EQ(cutNotes, 1) << "once per label and text";

  // Seven characters need 140 pixels, and a minimum equal to the font size rules out shrinking.
  // Five characters of 20 pixels fit, which is two and the dots.
  shrinks.setText("1234567");
  shrinks.setMinFontSize(40.0f);
  // Still too wide, 24 pixels at the smallest size, so the changed text brings a second warning.
  narrow.setText("12");
  render.draw(ui.engine);
  EXPECT_EQ(ui.device.drawsOf("12...").size(), 1u) << "a label that may not shrink is cut at its own size";
  EXPECT_EQ(warnings.size(), 2u) << "a new text is reported again";
}

TEST(UiDrawing, ScrollListContentIsClippedToTheViewportAndFollowsTheOffset) {
  test::UiTestScene ui;
  GameObject& viewport = ui.element("List", {0, 0}, {600, 400});
  viewport.addComponent<Image>(Color::bytes(40, 40, 40));
  auto& list = viewport.addComponent<ScrollList>();
  // Anchored and pivoted at the top, so the content hangs down from the viewport's top edge. It is
  // 1000 high in a 400 high viewport, which leaves 600 to scroll.
  GameObject& content = ui.element("Content", {0, 0}, {600, 1000}, &viewport, {0.5f, 1}, {0.5f, 1});
  list.setContent(content.getComponent<RectTransform>());
  for (int row = 0; row < 10; ++row) {
    ui.element("Row" + std::to_string(row), {0, -100.0f * row}, {600, 100}, &content, {0.5f, 1}, {0.5f, 1})
        .addComponent<Image>("row" + std::to_string(row));
  }
  ui.frame();
  EXPECT_FLOAT_EQ(list.maxScrollOffset(), 600.0f);
  // Set after the frame, so the draw itself has to pick up the new offset.
  list.setScrollOffset(250.0f);
  ui.draw();
  const PixelRect viewportRect = viewport.getComponent<RectTransform>()->screenRect();
  const auto row3 = ui.device.drawsOf("row3");
  ASSERT_EQ(row3.size(), 1u);
  ASSERT_TRUE(row3[0].clip.has_value());
  EXPECT_EQ(*row3[0].clip, viewportRect);
  EXPECT_FLOAT_EQ(row3[0].quad.dest.y, viewportRect.y + 300.0f - 250.0f);
  // Row 9 starts 900 - 250 = 650 pixels below the viewport's top, past its height of 400.
  EXPECT_TRUE(ui.device.drawsOf("row9").empty()) << "rows outside the viewport are skipped";
  EXPECT_FALSE(ui.device.draws.front().clip.has_value()) << "the viewport's own background is not clipped";

  // Offsets are clamped to 0 through 600 on both sides, and the normalized position at the far end
  // is 600 / 600 = 1.
  list.setScrollOffset(5000.0f);
  EXPECT_FLOAT_EQ(list.scrollOffset(), 600.0f);
  EXPECT_FLOAT_EQ(list.normalizedPosition(), 1.0f);
  list.setScrollOffset(-10.0f);
  EXPECT_FLOAT_EQ(list.scrollOffset(), 0.0f);
}

}  // namespace
}  // namespace petrun::engine
