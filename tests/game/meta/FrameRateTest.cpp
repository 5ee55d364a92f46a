/*
 * Runs real engine frames against a fake display to check two components: one that sets the target
 * frame rate once and stays the same instance across scene loads, and one that writes the average
 * frame rate into a text. The average is checked through engine frames and also by calling its
 * static text function alone.
 */
#include "game/meta/ApplicationFrameRate.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "game/meta/FPS.h"
#include "support/FakeDisplay.h"

namespace {

using petrun::engine::Engine;
using petrun::engine::EngineDef;
using petrun::engine::Scene;
using petrun::game::ApplicationFrameRate;
using petrun::game::FPS;

TEST(ApplicationFrameRate, TheFirstCopySetsSixtyAndLaterScenesLeaveItSo) {
  petrun::test::FakeDisplay display;
  Engine engine;
  engine.services().provide<petrun::engine::Display>(&display);
  const auto build = [](Scene& scene) { scene.createObject("ApplicationFrameRate").addComponent<ApplicationFrameRate>(); };
  engine.scenes().registerScene("A", build);
  engine.scenes().registerScene("B", build);
  engine.scenes().loadScene("A");
  engine.runFrames(1);
  EXPECT_EQ(display.targetFrameRate(), 60);
  ApplicationFrameRate* first = ApplicationFrameRate::instance();
  ASSERT_NE(first, nullptr);

  // Both scenes build a copy, so these loads make three more. The lookup finds none in the active
  // scene, so the surviving instance must live outside it.
  for (const char* next : {"B", "A", "B"}) {
    display.setTargetFrameRate(30);  // a copy that set it again would show as 60
    engine.scenes().loadScene(next);
    engine.runFrames(2);
    EXPECT_EQ(ApplicationFrameRate::instance(), first) << next;
    EXPECT_EQ(engine.scenes().activeScene().find("ApplicationFrameRate"), nullptr) << "the copy destroyed itself";
  }
  EXPECT_EQ(display.targetFrameRate(), 30) << "only the first instance sets the rate";
}

TEST(FPS, ShowsTheAverageRateOfTheWholeRun) {
  // Steps of 0.125 s are exact in binary, so 8 frames sum to exactly 1 s and the text can be
  // compared as "8".
  Engine engine{EngineDef{.fixedFrameTime = 0.125f, .maxFrameTime = 1.0f}};
  auto& object = engine.scenes().activeScene().createObject("FPS");
  auto& text = object.addComponent<petrun::engine::Text>();
  object.addComponent<FPS>();
  engine.runFrames(8);
  EXPECT_EQ(text.text(), "8");
  engine.frame(1.0f);  // one slow frame: 9 frames in 2 s
  EXPECT_EQ(text.text(), "4.5") << "an average since start, not the last frame's rate";
}

TEST(FPS, AverageRateText) {
  // With no time elapsed the text is "0", not the result of 0 divided by 0.
  EXPECT_EQ(FPS::averageRateText(0, 0.0f), "0");
  EXPECT_EQ(FPS::averageRateText(119, 2.0f), "59.5");
  EXPECT_EQ(FPS::averageRateText(1, 3.0f), "0.33333334");
}

}  // namespace
