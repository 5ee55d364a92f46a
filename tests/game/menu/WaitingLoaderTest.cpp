/*
 * Checks that the busy indicator blocks the screen while shown, lets presses through once hidden,
 * and keeps moving while the game is paused. The fixture runs the engine, draws on a recording
 * device of 1920 x 1080 and sends pointer input through the UI event system, so a click takes the
 * same route as in the game. A counter on a button beneath the indicator tells whether a press got
 * through.
 */
#include "game/menu/WaitingLoader.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"
#include "game/scenes/PersistentServices.h"
#include "support/RecordingRenderDevice.h"

namespace {

using petrun::engine::Engine;
using petrun::engine::GameObject;
using petrun::game::WaitingLoader;

/// A scene with a button in the middle of the screen, and the busy indicator as the services
/// builder makes it, drawn on a recording device with the UI event system routing the pointer.
class WaitingLoaderTest : public ::testing::Test {
 protected:
  WaitingLoaderTest() {
    GameObject& canvas = engine.scenes().activeScene().createObject("Canvas");
    canvas.addComponent<petrun::engine::Canvas>();
    GameObject& object = engine.scenes().activeScene().createObject("Button", &canvas);
    object.addComponent<petrun::engine::RectTransform>().setSizeDelta({300.0f, 120.0f});
    object.addComponent<petrun::engine::Image>();
    object.addComponent<petrun::engine::Button>().addListener([this] { ++clicks; });
    button = &object;
    frame();
  }

  void frame() {
    engine.runFrames(1);
    render.draw(engine);
  }
  // Press and release get a frame each, so the event system sees both states; within a single
  // frame the press could go unnoticed.
  void clickCentre() {
    engine.input().pressPointer({960.0f, 540.0f});
    frame();
    engine.input().releasePointer();
    frame();
  }

  // The members below depend on this order: the event system and the indicator use the engine, and
  // the event system and the renderer use the device.
  Engine engine;
  petrun::test::RecordingRenderDevice device{{1920, 1080}};
  petrun::engine::UiEventSystem ui{engine, [this] { return device.outputSize(); }};
  petrun::engine::RenderSystem render{device};
  // Built before the constructor body adds the button, so the indicator does not owe its place on
  // top to being created last.
  WaitingLoader& indicator = petrun::game::buildWaitingLoader(engine.scenes().activeScene());
  GameObject* button = nullptr;
  int clicks = 0;
};

TEST_F(WaitingLoaderTest, WhileShownItCoversTheScreenAndCatchesEveryPress) {
  EXPECT_FALSE(indicator.loader->activeSelf()) << "it starts hidden";
  EXPECT_EQ(ui.raycast({960.0f, 540.0f}), button);

  indicator.show();
  frame();
  EXPECT_TRUE(indicator.loader->activeSelf());
  EXPECT_EQ(ui.raycast({960.0f, 540.0f}), indicator.loader) << "the dim layer, not the spinner or the button";
  EXPECT_EQ(ui.raycast({10.0f, 10.0f}), indicator.loader);
  clickCentre();
  EXPECT_EQ(clicks, 0);

  indicator.hide();
  frame();
  EXPECT_FALSE(indicator.loader->activeSelf());
  clickCentre();
  // Exactly 1 also shows that the press swallowed earlier was not delivered late.
  EXPECT_EQ(clicks, 1);
}

TEST_F(WaitingLoaderTest, TheSpinnerTurnsAndPulsesAlsoWhileTheGameIsPaused) {
  // At a scale of 0 game time stands still, so the spinner has to run on unscaled time to pass.
  engine.time().setTimeScale(0.0f);
  indicator.show();
  std::set<std::string> frames;
  std::set<float> scales;
  // The sets collect distinct values, so a sprite that comes round twice counts once. As they are
  // sorted, the last scale is the largest and the first the smallest.
  for (int i = 0; i < 60; ++i) {
    frame();
    frames.insert(indicator.spinner->sprite());
    scales.insert(indicator.spinner->transform().localScale().x);
  }
  EXPECT_EQ(frames.size(), indicator.spinnerFrames.size()) << "every frame of the turn shows within a second";
  EXPECT_GT(*scales.rbegin(), 1.05f);
  EXPECT_LT(*scales.begin(), 0.95f);
}

}  // namespace
