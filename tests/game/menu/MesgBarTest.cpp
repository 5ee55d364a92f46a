/*
 * Steps the message bar through time and checks which message it shows, for how long and where the
 * bar stands meanwhile. A message holds the bar for 3 s, and one that arrives within that time is
 * dropped without extending it. The first fixture uses a bare component, the second the complete
 * bar with its text, background and slide. Frames last a fixed 0.1 s, so ten of them make a
 * second.
 */
#include "game/menu/MesgBar.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/scenes/PersistentServices.h"

namespace {

using petrun::engine::Engine;
using petrun::engine::EngineDef;
using petrun::game::MesgBar;

class MesgBarTest : public ::testing::Test {
 protected:
  Engine engine{EngineDef{.fixedFrameTime = 0.1f}};
  // Declared after the engine because its initializer uses the engine's active scene; swapping the
  // two members would break construction.
  MesgBar& bar = engine.scenes().activeScene().createObject("MesgBar").addComponent<MesgBar>();
};

TEST_F(MesgBarTest, TheFirstOfTwoMessagesStaysItsFullTime) {
  engine.runFrames(1);
  EXPECT_FALSE(bar.isShown());
  bar.show("Internet connection is required", true);
  engine.runFrames(10);  // 1 s later
  bar.show("Saved", false);
  EXPECT_EQ(bar.text(), "Internet connection is required");
  EXPECT_EQ(bar.kind(), MesgBar::Kind::Error);
  engine.runFrames(19);  // 2.9 s after the first
  EXPECT_TRUE(bar.isShown());
  // Two more frames bring the total to 31, or 3.1 s, just past the limit counted from the first
  // message.
  engine.runFrames(2);
  EXPECT_FALSE(bar.isShown()) << "it leaves 3 s after the first message";
  // The same call that was dropped while the bar was busy is accepted now that it is free.
  bar.show("Saved", false);
  EXPECT_EQ(bar.text(), "Saved");
  EXPECT_EQ(bar.kind(), MesgBar::Kind::Notice);
}

TEST_F(MesgBarTest, ALaterCopyLeavesTheFirstRegistered) {
  engine.runFrames(1);
  // The next scene brings its own MesgBar, so two copies meet. The registered instance has to
  // remain the first, or later messages would go to another bar.
  engine.scenes().registerScene("Next", [](petrun::engine::Scene& scene) { scene.createObject("MesgBar").addComponent<MesgBar>(); });
  engine.scenes().loadScene("Next");
  engine.runFrames(3);
  EXPECT_EQ(MesgBar::instance(), &bar);
}

}  // namespace

namespace {

using petrun::engine::Color;
using petrun::engine::GameObject;

/// The message bar as the services builder makes it: the sliding bar, its text and background.
class MesgBarSlideTest : public ::testing::Test {
 protected:
  MesgBarSlideTest() { engine.runFrames(1); }

  float barY() const { return bar.mesgBar->transform().localPosition().y; }
  bool barActive() const { return bar.mesgBar->activeSelf(); }
  Color holderColor() const { return bar.holder->color(); }

  Engine engine{EngineDef{.fixedFrameTime = 0.1f}};
  MesgBar& bar = petrun::game::buildMesgBar(engine.scenes().activeScene());
};

TEST_F(MesgBarSlideTest, SlidesInStaysThreeSecondsFromTheFirstMessageThenSlidesOutAndHides) {
  EXPECT_FALSE(barActive()) << "it starts hidden";
  bar.show("Internet connection is required", true);
  EXPECT_TRUE(barActive());
  EXPECT_FLOAT_EQ(barY(), MesgBar::kHiddenY);
  EXPECT_EQ(bar.txt->text(), "Internet connection is required");
  EXPECT_EQ(holderColor(), (Color{1.0f, 0.0f, 0.0f, 1.0f}));
  engine.runFrames(3);
  EXPECT_LT(barY(), 40.0f) << "an exponential ease-out covers most of the way early";
  EXPECT_GT(barY(), 0.0f);
  // 3 and 12 frames make 1.5 s, by which time the slide-in is complete and the bar rests at 0.
  engine.runFrames(12);  // 1.5 s
  EXPECT_FLOAT_EQ(barY(), 0.0f);

  bar.show("Saved", false);
  EXPECT_EQ(bar.txt->text(), "Internet connection is required");
  EXPECT_EQ(holderColor(), (Color{1.0f, 0.0f, 0.0f, 1.0f}));
  // With 29 frames run the bar is still fully in. The two frames after that cross 3 s and start
  // the slide-out, during which the bar stays active.
  engine.runFrames(14);  // 2.9 s after the first message
  EXPECT_FLOAT_EQ(barY(), 0.0f);
  engine.runFrames(2);  // 3.1 s: sliding out
  EXPECT_GT(barY(), 0.0f);
  EXPECT_TRUE(barActive());
  engine.runFrames(10);  // 4.1 s
  EXPECT_FALSE(barActive());
  EXPECT_FLOAT_EQ(barY(), MesgBar::kHiddenY);

  bar.show("Saved", false);
  EXPECT_TRUE(barActive());
  EXPECT_EQ(bar.txt->text(), "Saved");
  EXPECT_EQ(holderColor(), (Color{0.5f, 0.5f, 0.5f, 1.0f}));
}

TEST_F(MesgBarSlideTest, AMessageDuringTheSlideOutComesBackInAndKeepsItsFullTime) {
  bar.show("First", false);
  engine.runFrames(32);  // 3.2 s: the first one is leaving
  bar.show("Second", true);
  // The new message does not pick up the half-finished slide: the bar jumps back to its hidden
  // position and slides in from there.
  EXPECT_FLOAT_EQ(barY(), MesgBar::kHiddenY);
  // Now 4.7 s after the first message, when its slide-out would have ended and hidden the bar, yet
  // just 1.5 s into the second.
  engine.runFrames(15);  // past the end of the first slide-out
  EXPECT_TRUE(barActive()) << "the old slide-out must not hide the new message";
  EXPECT_FLOAT_EQ(barY(), 0.0f);
  EXPECT_EQ(bar.txt->text(), "Second");
  engine.runFrames(30);  // 4.5 s after the second
  EXPECT_FALSE(barActive());
}

}  // namespace
