#include "game/menu/MesgBar.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace {

using petrun::engine::Engine;
using petrun::engine::EngineDef;
using petrun::game::MesgBar;

class MesgBarTest : public ::testing::Test {
 protected:
  Engine engine{EngineDef{.fixedFrameTime = 0.1f}};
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
  engine.runFrames(2);
  EXPECT_FALSE(bar.isShown()) << "it leaves 3 s after the first message";
  bar.show("Saved", false);
  EXPECT_EQ(bar.text(), "Saved");
  EXPECT_EQ(bar.kind(), MesgBar::Kind::Notice);
}

TEST_F(MesgBarTest, ALaterCopyLeavesTheFirstRegistered) {
  engine.runFrames(1);
  engine.scenes().registerScene("Next", [](petrun::engine::Scene& scene) { scene.createObject("MesgBar").addComponent<MesgBar>(); });
  engine.scenes().loadScene("Next");
  engine.runFrames(3);
  EXPECT_EQ(MesgBar::instance(), &bar);
}

}  // namespace
