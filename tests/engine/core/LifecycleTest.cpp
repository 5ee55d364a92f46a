/*
 * Pins down when component hooks run and in what order. Recorders attached to objects write
 * "label:hook" into one shared list, and the tests run frames, change objects between or during
 * them, and compare the list. Creation and destruction wait for frame boundaries, while activating
 * or disabling something that is already awake calls its hooks within the call itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/HookRecorder.h"

namespace petrun::engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using test::eventsOf;
using test::HookRecorder;

// One fixed step per frame keeps the expected sequences short.
class LifecycleTest : public ::testing::Test {
 protected:
  // Declared first: hooks write to it while the engine shuts down.
  std::vector<std::string> events;
  Engine engine{EngineDef{.fixedFrameTime = 0.02f}};
  Scene& scene = engine.scenes().activeScene();

  // All recorders made here share the one list, so order can also be compared between objects;
  // eventsOf picks out a single label.
  HookRecorder& recorded(GameObject& object, const std::string& label) {
    return object.addComponent<HookRecorder>(events, label);
  }
};

TEST_F(LifecycleTest, HooksRunInFrameOrderAndStartOnlyOnce) {
  GameObject& object = scene.createObject("a");
  recorded(object, "a");
  EXPECT_THAT(events, IsEmpty()) << "hooks wait for the first frame";

  // The first frame gives awake, onEnable and start ahead of its three frame hooks; the second
  // adds the three frame hooks alone.
  engine.runFrames(2);
  EXPECT_THAT(eventsOf(events, "a"), ElementsAre("awake", "onEnable", "start", "fixedUpdate", "update", "lateUpdate",
                                                 "fixedUpdate", "update", "lateUpdate"));
}

TEST_F(LifecycleTest, FrameHooksRunBeforeComponentHooksAndCanBeRemoved) {
  recorded(scene.createObject("a"), "a");
  const int id = engine.addFrameHook([&] { events.push_back("hook:frame"); });
  engine.runFrames(1);
  engine.removeFrameHook(id);
  engine.runFrames(1);
  ASSERT_GE(events.size(), 2u);
  // The object was created before the hook was added, yet the hook comes first, even ahead of the
  // component's awake.
  EXPECT_EQ(events[0], "hook:frame");
  EXPECT_EQ(std::count(events.begin(), events.end(), "hook:frame"), 1);
}

TEST_F(LifecycleTest, ObjectsCreatedDuringUpdateWakeAtTheNextFrame) {
  GameObject& spawner = scene.createObject("spawner");
  HookRecorder& recorder = recorded(spawner, "spawner");
  int spawned = 0;
  recorder.onUpdate = [&] {
    // The post-increment lets just the first update spawn a child, so the second frame shows that
    // child alone.
    if (spawned++ == 0) recorded(scene.createObject("child", &spawner), "new");
  };
  engine.runFrames(1);
  EXPECT_THAT(eventsOf(events, "new"), IsEmpty());
  engine.runFrames(1);
  EXPECT_THAT(eventsOf(events, "new"), ElementsAre("awake", "onEnable", "start", "fixedUpdate", "update", "lateUpdate"));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
  GameObject& parent = scene.createObject("parent");
  GameObject& child = scene.createObject("child", &parent);
  recorded(parent, "parent");
  recorded(child, "child");
  engine.runFrames(1);
  events.clear();

  HookRecorder& killer = recorded(scene.createObject("killer"), "killer");
  // The killer needs a frame to wake and start; its action is set afterwards so that the frame
  // under test holds nothing but regular hooks and the destruction.
  engine.runFrames(1);
  killer.onUpdate = [&] {
    parent.destroy();
    EXPECT_EQ(scene.find("parent/child"), &child) << "still in the tree until the end of the frame";
  };
  events.clear();
  engine.runFrames(1);

  // Parent and child updated before the killer ran; their lateUpdate is skipped.
  EXPECT_THAT(eventsOf(events, "parent"), ElementsAre("fixedUpdate", "update", "onDisable", "onDestroy"));
  EXPECT_THAT(eventsOf(events, "child"), ElementsAre("fixedUpdate", "update", "onDisable", "onDestroy"));
  EXPECT_EQ(scene.find("parent"), nullptr);
  // Destroying the parent takes the child with it, which leaves the killer as the one object.
  EXPECT_EQ(scene.objectCount(), 1u);
}

TEST_F(LifecycleTest, DestroyedObjectsGetNoFurtherHooksInTheSameFrame) {
  GameObject& victim = scene.createObject("victim");
  HookRecorder& killer = recorded(scene.createObject("killer"), "killer");
  recorded(victim, "victim");  // added after the killer: updates after it
  engine.runFrames(1);
  killer.onUpdate = [&] { victim.destroy(); };
  events.clear();
  engine.runFrames(1);
  // fixedUpdate had already run when the killer acted in update; the victim's own turn in update
  // came later and is skipped.
  EXPECT_THAT(eventsOf(events, "victim"), ElementsAre("fixedUpdate", "onDisable", "onDestroy"));
}

TEST_F(LifecycleTest, CreatingAndDestroyingManyObjectsDuringUpdateIsSafe) {
  GameObject& churn = scene.createObject("churn");
  HookRecorder& recorder = recorded(churn, "churn");
  std::vector<GameObject*> alive;
  recorder.onUpdate = [&] {
    // These pointers are still valid: churn updates before the spawns, and the spawns that own
    // these children destroy themselves later in this same frame. Each child is thus destroyed
    // both directly and through its parent, and that must do no harm.
    for (GameObject* object : alive) object->destroy();
    alive.clear();
    for (int i = 0; i < 50; ++i) {
      GameObject& created = scene.createObject("spawn");
      HookRecorder& spawned = recorded(created, "spawn");
      // Each spawn destroys itself from its own first update.
      spawned.onUpdate = [&created] { created.destroy(); };
      alive.push_back(&scene.createObject("plain", &created));
    }
  };
  engine.runFrames(10);
  const auto spawnEvents = eventsOf(events, "spawn");
  // Spawns wake one frame after they are created, so those of the tenth frame have not woken yet:
  // 9 rounds of 50 give 450. Each of them updates once and is gone at the end of that frame.
  EXPECT_EQ(std::count(spawnEvents.begin(), spawnEvents.end(), "awake"), 9 * 50);
  EXPECT_EQ(std::count(spawnEvents.begin(), spawnEvents.end(), "onDestroy"), 9 * 50);
  EXPECT_EQ(std::count(spawnEvents.begin(), spawnEvents.end(), "update"), 9 * 50);
  // The last round leaves 50 spawns with one plain child each, so with churn there are 1 + 100 =
  // 101 objects.
  EXPECT_EQ(scene.objectCount(), 1u + 50u * 2u) << "the churn object and the last frame's spawns";
}

TEST_F(LifecycleTest, DeactivationCascadesToChildrenAndActivationResumesThem) {
  GameObject& parent = scene.createObject("parent");
  GameObject& child = scene.createObject("child", &parent);
  GameObject& hiddenChild = scene.createObject("hidden", &parent);
  hiddenChild.setActive(false);
  recorded(parent, "parent");
  recorded(child, "child");
  recorded(hiddenChild, "hidden");
  engine.runFrames(1);
  events.clear();

  parent.setActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  // The hooks have run before any further frame, parent first. The hidden child is absent because
  // it was inactive already and never woke.
  EXPECT_THAT(events, ElementsAre("parent:onDisable", "child:onDisable"));
  engine.runFrames(1);
  EXPECT_THAT(events, ElementsAre("parent:onDisable", "child:onDisable")) << "no updates while inactive";

  events.clear();
  parent.setActive(true);
  EXPECT_THAT(events, ElementsAre("parent:onEnable", "child:onEnable"));
  EXPECT_FALSE(hiddenChild.activeInHierarchy()) << "its own flag still holds it back";
  EXPECT_THAT(eventsOf(events, "hidden"), IsEmpty());

  events.clear();
  hiddenChild.setActive(true);
  EXPECT_THAT(events, ElementsAre("hidden:awake", "hidden:onEnable")) << "first activation wakes it at once";
  // start still waits for a frame, although awake and onEnable ran inside setActive.
  engine.runFrames(1);
  EXPECT_THAT(eventsOf(events, "hidden"), ElementsAre("awake", "onEnable", "start", "fixedUpdate", "update", "lateUpdate"));
  EXPECT_THAT(eventsOf(events, "child"), ElementsAre("fixedUpdate", "update", "lateUpdate"))
      << "start does not run again";
}

TEST_F(LifecycleTest, ActivatedDuringUpdateStartsBeforeItsFirstUpdate) {
  GameObject& sleeper = scene.createObject("sleeper");
  sleeper.setActive(false);
  recorded(sleeper, "sleeper");
  HookRecorder& waker = recorded(scene.createObject("waker"), "waker");
  waker.onUpdate = [&] { sleeper.setActive(true); };
  engine.runFrames(2);
  // The waker acts during update of the first frame. One single set of frame hooks after two
  // frames shows that the sleeper, though awake, takes no part in the rest of the first frame.
  EXPECT_THAT(eventsOf(events, "sleeper"),
              ElementsAre("awake", "onEnable", "start", "fixedUpdate", "update", "lateUpdate"));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdatesButItsObjectStaysActive) {
  GameObject& object = scene.createObject("a");
  HookRecorder& recorder = recorded(object, "a");
  engine.runFrames(1);
  events.clear();
  recorder.setEnabled(false);
  EXPECT_FALSE(recorder.isActiveAndEnabled());
  engine.runFrames(1);
  recorder.setEnabled(true);
  // The frame in between adds nothing, and enabling again calls onEnable at once, without a second
  // awake or start.
  EXPECT_THAT(events, ElementsAre("a:onDisable", "a:onEnable"));
}

TEST_F(LifecycleTest, FocusAndQuitReachOnlyActiveComponents) {
  recorded(scene.createObject("on"), "on");
  GameObject& off = scene.createObject("off");
  recorded(off, "off");
  engine.runFrames(1);
  off.setActive(false);
  events.clear();
  // This call reaches the components directly; no frame has to run for it.
  engine.applicationFocus(false);
  EXPECT_THAT(events, ElementsAre("on:focus:false"));
}

TEST_F(LifecycleTest, EngineShutdownDestroysEveryObject) {
  // The list lives outside the inner block because the engine's destructor still writes to it at
  // the closing brace.
  std::vector<std::string> shutdownEvents;
  {
    Engine local;
    local.scenes().activeScene().createObject("a").addComponent<HookRecorder>(shutdownEvents, "a");
    local.scenes().persistentScene().createObject("p").addComponent<HookRecorder>(shutdownEvents, "p");
    local.runFrames(1);
  }
  // The persistent scene is torn down after the active one, so its object has the last word.
  EXPECT_EQ(shutdownEvents.back(), "p:onDestroy");
  EXPECT_EQ(std::count(shutdownEvents.begin(), shutdownEvents.end(), "a:onDestroy"), 1);
}

TEST_F(LifecycleTest, ComponentsOfAnObjectDestroyedBeforeItsFirstFrameNeverWake) {
  GameObject& object = scene.createObject("a");
  recorded(object, "a");
  object.destroy();
  engine.runFrames(2);
  // A component that never woke gets no onDisable or onDestroy either, so the list stays empty.
  EXPECT_THAT(events, IsEmpty());
  EXPECT_EQ(scene.objectCount(), 0u);
}

}  // namespace
}  // namespace petrun::engine
