/*
 * Feeds presses, moves and releases into Input and checks what it reports within a frame and after
 * it. The first test lets an engine end the frames; the others use a bare Input and call endFrame
 * by hand.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

namespace petrun::engine {
namespace {

TEST(Input, EdgesLastOneFrameAndTheHeldStateStays) {
  Engine engine;
  Input& input = engine.input();
  input.pressPointer({100.0f, 50.0f});
  input.pressKey("Escape");
  EXPECT_TRUE(input.pointerDown());
  EXPECT_TRUE(input.pointer());
  EXPECT_TRUE(input.keyPressed("Escape"));
  EXPECT_FALSE(input.keyPressed("Space"));
  engine.runFrames(1);
  EXPECT_FALSE(input.pointerDown());
  EXPECT_TRUE(input.pointer());
  EXPECT_FALSE(input.keyPressed("Escape"));

  input.movePointer({120.0f, 60.0f});
  input.releasePointer();
  EXPECT_TRUE(input.pointerUp());
  EXPECT_FALSE(input.pointer());
  // The release carries no position, so the last move still gives it.
  EXPECT_EQ(input.pointerPosition(), Vec2(120.0f, 60.0f));
  engine.runFrames(1);
  EXPECT_FALSE(input.pointerUp());
  input.releasePointer();
  EXPECT_FALSE(input.pointerUp()) << "no release without a press";
}

TEST(Input, AKeyIsHeldFromItsPressUntilItsReleaseAndATapCountsForItsFrame) {
  Input input;
  input.pressKey("Up");
  input.endFrame();
  EXPECT_FALSE(input.keyPressed("Up"));
  EXPECT_TRUE(input.keyHeld("Up")) << "held across frames";
  // This press is from an earlier frame, so the release ends the hold at once, unlike the tap
  // below.
  input.releaseKey("Up");
  EXPECT_FALSE(input.keyHeld("Up"));

  input.pressKey("W");  // down and up within one frame, as a scripted key
  input.releaseKey("W");
  EXPECT_TRUE(input.keyHeld("W"));
  input.endFrame();
  EXPECT_FALSE(input.keyHeld("W"));
}

TEST(Input, APointerTapWithinOneFrameCountsAsHeldForThatFrame) {
  Input input;
  input.pressPointer({10.0f, 10.0f});
  input.releasePointer();
  // pointer() drops with the release, while pointerHeldThisFrame() keeps the tap until endFrame,
  // so code that asks later in the frame does not miss it.
  EXPECT_FALSE(input.pointer());
  EXPECT_TRUE(input.pointerHeldThisFrame());
  input.endFrame();
  EXPECT_FALSE(input.pointerHeldThisFrame());

  input.pressPointer({10.0f, 10.0f});
  input.endFrame();
  EXPECT_TRUE(input.pointerHeldThisFrame()) << "held across frames";
  input.releasePointer();
  EXPECT_FALSE(input.pointerHeldThisFrame()) << "released in a later frame";
}

TEST(Input, PointerOverUiComesFromTheInstalledQuery) {
  Input input;
  EXPECT_FALSE(input.isPointerOverUI());
  bool over = true;
  // The query runs at each call, so a change of the captured flag shows without installing it
  // again.
  input.setPointerOverUiQuery([&] { return over; });
  EXPECT_TRUE(input.isPointerOverUI());
  over = false;
  EXPECT_FALSE(input.isPointerOverUI());
}

}  // namespace
}  // namespace petrun::engine
