/*
 * Checks how a safe area in pixels becomes the minimum and maximum anchors of a rectangle, as
 * fractions of the screen. The fixture tests set the fake screen first and then add the component,
 * which applies the anchors within one frame; the last test calls the calculation directly.
 */
#include "game/meta/SafeArea.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "support/FakeDisplay.h"

namespace {

using petrun::engine::Engine;
using petrun::engine::PixelRect;
using petrun::engine::RectTransform;
using petrun::game::SafeArea;

class SafeAreaTest : public ::testing::Test {
 protected:
  SafeAreaTest() { engine.services().provide<petrun::engine::Display>(&display); }

  RectTransform& addSafeRect() {
    auto& object = engine.scenes().activeScene().createObject("SafeArea");
    auto& rect = object.addComponent<RectTransform>();
    object.addComponent<SafeArea>();
    engine.runFrames(1);
    return rect;
  }

  // The display is declared before the engine, so it outlives the engine that holds a pointer to
  // it.
  petrun::test::FakeDisplay display;
  Engine engine;
};

TEST_F(SafeAreaTest, ANotchedPhoneScreenKeepsTheRectangleOffTheTopAndBottomBands) {
  // The rectangle is given as position and size: it starts at 80 and ends at 80 + 2240 = 2320,
  // leaving 80 pixels free at both ends.
  display.setScreen({1080, 2400}, PixelRect{0, 80, 1080, 2240});
  const RectTransform& rect = addSafeRect();
  EXPECT_FLOAT_EQ(rect.anchorMin().x, 0.0f);
  EXPECT_FLOAT_EQ(rect.anchorMin().y, 80.0f / 2400.0f);
  EXPECT_FLOAT_EQ(rect.anchorMax().x, 1.0f);
  EXPECT_FLOAT_EQ(rect.anchorMax().y, 2320.0f / 2400.0f);
  EXPECT_NEAR(rect.anchorMin().y, 0.0333f, 1e-4);
  EXPECT_NEAR(rect.anchorMax().y, 0.9667f, 1e-4);
}

TEST_F(SafeAreaTest, AWholeWindowSafeAreaCoversTheParent) {
  display.setScreen({1280, 720}, PixelRect{0, 0, 1280, 720});
  const RectTransform& rect = addSafeRect();
  EXPECT_EQ(rect.anchorMin(), (petrun::engine::Vec2{0.0f, 0.0f}));
  EXPECT_EQ(rect.anchorMax(), (petrun::engine::Vec2{1.0f, 1.0f}));
}

TEST(SafeAreaAnchors, SideInsetsAndAnEmptyScreen) {
  // The right edge is 100 + 2200 = 2300 of 2400, so each side keeps 100 pixels clear.
  const auto side = SafeArea::anchorsFor(PixelRect{100, 0, 2200, 1080}, {2400, 1080});
  EXPECT_FLOAT_EQ(side.min.x, 100.0f / 2400.0f);
  EXPECT_FLOAT_EQ(side.max.x, 2300.0f / 2400.0f);
  EXPECT_FLOAT_EQ(side.max.y, 1.0f);
  const auto none = SafeArea::anchorsFor(PixelRect{0, 0, 0, 0}, {0, 0});
  EXPECT_EQ(none.min, (petrun::engine::Vec2{0.0f, 0.0f}));
  EXPECT_EQ(none.max, (petrun::engine::Vec2{1.0f, 1.0f})) << "no division by a zero screen";
}

}  // namespace
