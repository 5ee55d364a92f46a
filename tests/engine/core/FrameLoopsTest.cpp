#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/HookRecorder.h"
#include "engine/core/Scene.h"

namespace petrun::engine {
namespace {

using ::testing::ElementsAre;
using test::HookRecorder;

/// Overrides only update.
class UpdateOnly : public Component {
 public:
  int updates = 0;
  void update() override { ++updates; }
};

/// Overrides no per-frame hook.
class Idle : public Component {
 public:
  void awake() override { registerInvokable("Ping", [this] { ++pings; }); }
  int pings = 0;
};

class FrameLoopsTest : public ::testing::Test {
 protected:
  std::vector<std::string> events;
  Engine engine{EngineDef{.fixedFrameTime = 0.02f}};
  Scene& scene = engine.scenes().activeScene();
  Lifecycle& lifecycle = engine.lifecycle();

  std::vector<std::string> updatesOf() const {
    std::vector<std::string> out;
    for (const std::string& event : events) {
      if (event.ends_with(":update")) out.push_back(event.substr(0, event.find(':')));
    }
    return out;
  }
};

// The loops hold only the components that override their hook and are live; deactivating,
// disabling and destroying take them off, activating puts them back.
TEST_F(FrameLoopsTest, LoopsHoldOnlyLiveComponentsThatOverrideTheHook) {
  GameObject& a = scene.createObject("a");
  auto& updater = a.addComponent<UpdateOnly>();
  a.addComponent<Idle>();
  GameObject& b = scene.createObject("b");
  b.addComponent<HookRecorder>(events, "b");
  engine.runFrames(2);
  EXPECT_EQ(lifecycle.liveComponentCount(), 3u);
  EXPECT_EQ(lifecycle.loopSize(FrameLoop::Update), 2u);
  EXPECT_EQ(lifecycle.loopSize(FrameLoop::FixedUpdate), 1u);
  EXPECT_EQ(lifecycle.loopSize(FrameLoop::LateUpdate), 1u);
  EXPECT_EQ(lifecycle.loopSize(FrameLoop::Timers), 0u);

  a.setActive(false);
  engine.runFrames(1);
  EXPECT_EQ(lifecycle.loopSize(FrameLoop::Update), 1u);
  a.setActive(true);
  engine.runFrames(1);
  EXPECT_EQ(lifecycle.loopSize(FrameLoop::Update), 2u);
  EXPECT_EQ(updater.updates, 3);

  updater.setEnabled(false);
  b.destroy();
  engine.runFrames(1);
  EXPECT_EQ(lifecycle.loopSize(FrameLoop::Update), 0u);
  EXPECT_EQ(lifecycle.loopSize(FrameLoop::FixedUpdate), 0u);
  EXPECT_EQ(updater.updates, 3);
}

// Only components with a call or a routine pending are on the timer loop, also while their
// object is inactive; a finished call takes them off.
TEST_F(FrameLoopsTest, TimerLoopHoldsOnlyComponentsWithSomethingPending) {
  GameObject& object = scene.createObject("idle");
  auto& idle = object.addComponent<Idle>();
  for (int i = 0; i < 5; ++i) scene.createObject("other").addComponent<Idle>();
  engine.runFrames(1);
  idle.invoke("Ping", 0.05f);
  object.setActive(false);
  EXPECT_EQ(lifecycle.loopSize(FrameLoop::Timers), 1u);
  engine.runFrames(3);
  EXPECT_EQ(idle.pings, 1);
  EXPECT_EQ(lifecycle.loopSize(FrameLoop::Timers), 0u);
}

// A component re-enabled during update keeps its place in the registration order: it runs in the
// same pass when it comes after the one that enabled it, and from the next frame when it comes
// before; later frames visit everyone in registration order.
TEST_F(FrameLoopsTest, ReEnabledComponentsKeepTheirPlaceInTheOrder) {
  auto& first = scene.createObject("first").addComponent<HookRecorder>(events, "first");
  auto& middle = scene.createObject("middle").addComponent<HookRecorder>(events, "middle");
  auto& last = scene.createObject("last").addComponent<HookRecorder>(events, "last");
  engine.runFrames(1);
  first.setEnabled(false);
  last.setEnabled(false);
  engine.runFrames(1);
  middle.onUpdate = [&] {
    first.setEnabled(true);
    last.setEnabled(true);
    middle.onUpdate = nullptr;
  };
  events.clear();
  engine.runFrames(1);
  EXPECT_THAT(updatesOf(), ElementsAre("middle", "last"));
  events.clear();
  engine.runFrames(1);
  EXPECT_THAT(updatesOf(), ElementsAre("first", "middle", "last"));
}

}  // namespace
}  // namespace petrun::engine
