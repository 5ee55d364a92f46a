/*
 * Checks the size a background needs to fill a canvas without distortion, first as a plain
 * calculation and then on a component that follows a changing window.
 */
#include "game/menu/CoverBackground.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "support/FakeDisplay.h"

namespace {

using petrun::engine::Vec2;
using petrun::game::CoverBackground;

TEST(CoverBackground, CoversTheCanvasKeepingTheProportions) {
  const struct {
    Vec2 canvas;
    Vec2 cover;
  } cases[] = {
      {{1920.0f, 1080.0f}, {1920.0f, 1080.0f}},
      {{2400.0f, 1080.0f}, {2400.0f, 1350.0f}},  // a long phone: overflows above and below
      {{1440.0f, 1080.0f}, {1920.0f, 1080.0f}},  // 4:3: overflows at the sides
  };
  // The larger of the two ratios to 1920 x 1080 wins. For 2400 x 1080 they are 1.25 and 1, so the
  // height becomes 1080 * 1.25 = 1350; for 1440 x 1080 they are 0.75 and 1, so the size stays 1920
  // x 1080.
  for (const auto& c : cases) {
    const Vec2 cover = CoverBackground::coverSize(c.canvas);
    EXPECT_FLOAT_EQ(cover.x, c.cover.x) << c.canvas.x;
    EXPECT_FLOAT_EQ(cover.y, c.cover.y) << c.canvas.x;
  }
}

TEST(CoverBackground, FollowsTheWindowSize) {
  petrun::test::FakeDisplay display{{1280, 720}};
  petrun::engine::Engine engine;
  engine.services().provide<petrun::engine::Display>(&display);
  auto& object = engine.scenes().activeScene().createObject("Background");
  auto& rect = object.addComponent<petrun::engine::RectTransform>();
  object.addComponent<CoverBackground>();
  engine.runFrames(1);
  // The size is in canvas units, not pixels: a 1280 x 720 window still gives 1920 x 1080.
  EXPECT_EQ(rect.sizeDelta(), (Vec2{1920.0f, 1080.0f}));
  display.setScreen({2400, 1080}, {0, 0, 2400, 1080});
  engine.runFrames(1);
  EXPECT_EQ(rect.sizeDelta(), (Vec2{2400.0f, 1350.0f}));
}

}  // namespace
