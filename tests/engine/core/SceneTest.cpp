/*
 * Checks how scenes are built, searched, replaced and kept, and how transforms follow their
 * parents. The fixture registers two builders, Menu and Run, which log their own start into the
 * same list the recorders write to, so building and destroying can be put in order. Outside a
 * frame loadScene acts at once; inside one it waits for the end of the frame. What lives in the
 * persistent scene survives these changes, and both builders make a Service so that a load
 * produces a second copy.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/HookRecorder.h"
#include "engine/core/PersistentSingleton.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneSingleton.h"

namespace petrun::engine {
namespace {

using ::testing::ElementsAre;
using test::eventsOf;
using test::HookRecorder;

class Service : public PersistentSingleton<Service> {
 public:
  int setUps = 0;
  void awake() override {
    PersistentSingleton::awake();
    // The base awake runs first because it settles whether this instance is a copy; a copy leaves
    // here, so setUps counts real set-ups alone.
    if (isDuplicate()) return;
    ++setUps;
  }
};

class Director : public SceneSingleton<Director> {};

class SceneTest : public ::testing::Test {
 protected:
  // Declared first: hooks write to it while the engine shuts down.
  std::vector<std::string> events;
  Engine engine{EngineDef{.fixedFrameTime = 0.02f}};

  void SetUp() override {
    engine.scenes().registerScene("Menu", [this](Scene& scene) {
      // Logged before anything is created, so its place in the list marks the start of the build.
      events.push_back("build:Menu");
      GameObject& root = scene.createObject("Canvas");
      // The inner call creates Popups under Canvas first, which gives the path
      // Canvas/Popups/Panel.
      scene.createObject("Panel", &scene.createObject("Popups", &root));
      root.addComponent<HookRecorder>(events, "menu");
      scene.createObject("Services").addComponent<Service>();
      scene.createObject("Director").addComponent<Director>();
    });
    engine.scenes().registerScene("Run", [this](Scene& scene) {
      events.push_back("build:Run");
      scene.createObject("Hero").addComponent<HookRecorder>(events, "run");
      scene.createObject("Services").addComponent<Service>();
    });
  }
};

TEST_F(SceneTest, FindResolvesPathsFromTheRootsIncludingInactiveObjects) {
  engine.scenes().loadScene("Menu");
  Scene& scene = engine.scenes().activeScene();
  EXPECT_EQ(scene.name(), "Menu");
  GameObject* panel = scene.find("Canvas/Popups/Panel");
  ASSERT_NE(panel, nullptr);
  panel->parent()->setActive(false);
  EXPECT_EQ(scene.find("Canvas/Popups/Panel"), panel);
  // On an object the path starts below it, so Canvas itself is left out.
  EXPECT_EQ(scene.find("Canvas")->findChild("Popups/Panel"), panel);
  EXPECT_EQ(scene.find("Canvas/Missing"), nullptr);
  EXPECT_EQ(scene.find("Popups"), nullptr) << "paths start at a root";
}

TEST_F(SceneTest, LoadDestroysTheOldSceneCompletelyBeforeBuildingTheNew) {
  engine.scenes().loadScene("Menu");
  engine.runFrames(1);
  ASSERT_NE(Director::instance(), nullptr);
  events.clear();

  bool requested = false;
  engine.addFrameHook([&] {
    // The hook stays installed and runs again in later frames; the flag keeps it to one request.
    if (requested) return;
    requested = true;
    engine.scenes().loadScene("Run");
    EXPECT_EQ(engine.scenes().activeScene().name(), "Menu") << "inside a frame the change waits for its end";
  });
  engine.runFrames(1);
  EXPECT_EQ(engine.scenes().activeScene().name(), "Run");
  const auto build = std::find(events.begin(), events.end(), "build:Run");
  const auto menuDestroyed = std::find(events.begin(), events.end(), "menu:onDestroy");
  ASSERT_NE(build, events.end());
  // If the menu had never been destroyed, its iterator would be end() and this comparison would
  // fail too.
  EXPECT_LT(menuDestroyed, build);
  // The old scene finishes its frame, lateUpdate included, before it is taken down.
  EXPECT_THAT(eventsOf(events, "menu"), ElementsAre("fixedUpdate", "update", "lateUpdate", "onDisable", "onDestroy"));
  EXPECT_EQ(Director::instance(), nullptr) << "a scene singleton dies with its scene";
  EXPECT_EQ(engine.scenes().find("Canvas"), nullptr);

  engine.runFrames(1);
  EXPECT_THAT(eventsOf(events, "run"), ElementsAre("awake", "onEnable", "start", "fixedUpdate", "update", "lateUpdate"));
}

TEST_F(SceneTest, PersistentSingletonKeepsTheFirstInstanceAcrossLoads) {
  engine.scenes().loadScene("Menu");
  engine.runFrames(1);
  Service* first = Service::instance();
  ASSERT_NE(first, nullptr);
  // The builder put the service into Menu; on waking it moved its object to the persistent scene.
  EXPECT_EQ(&first->gameObject().scene(), &engine.scenes().persistentScene());

  engine.scenes().loadScene("Run");
  // The copy made by Run has to wake to find that it is one, and its object goes at the end of a
  // frame.
  engine.runFrames(2);
  EXPECT_EQ(Service::instance(), first);
  EXPECT_EQ(first->setUps, 1);
  EXPECT_EQ(engine.scenes().activeScene().find("Services"), nullptr) << "the copy destroyed itself";
  EXPECT_EQ(engine.scenes().persistentScene().roots().size(), 1u);
  EXPECT_EQ(engine.scenes().find("Services"), &first->gameObject()) << "found through the persistent scene";

  first->gameObject().destroy();
  engine.runFrames(1);
  EXPECT_EQ(Service::instance(), nullptr);
}

TEST_F(SceneTest, AsyncLoadReportsGrowingProgressOverFrames) {
  engine.scenes().loadScene("Menu");
  engine.runFrames(1);
  AsyncSceneLoad& load = engine.scenes().loadSceneAsync("Run");
  std::vector<float> progress{load.progress()};
  // The cap of 20 entries ends the loop if the load never finishes; the assertion after it then
  // fails instead of the test hanging.
  while (!load.isDone() && progress.size() < 20) {
    engine.runFrames(1);
    progress.push_back(load.progress());
  }
  ASSERT_TRUE(load.isDone());
  EXPECT_FALSE(load.failed());
  EXPECT_GE(progress.size(), 3u) << "it takes a few frames";
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  // The entry before the last must stay below 1, so full progress is not reported ahead of
  // completion.
  EXPECT_LT(progress[progress.size() - 2], 1.0f);
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
  EXPECT_EQ(engine.scenes().activeScene().name(), "Run");
}

// A loading screen asks for a scene's first art ahead: only that scene's preparer runs, and it
// builds nothing.
TEST_F(SceneTest, PreparingASceneRunsItsPreparerOnly) {
  std::vector<std::string> prepared;
  engine.scenes().registerScene("Shop", [this](Scene&) { events.push_back("build:Shop"); },
                                [&prepared](Engine&) { prepared.push_back("Shop"); });
  engine.scenes().prepareScene("Shop");
  engine.scenes().prepareScene("Menu");  // none registered
  engine.scenes().prepareScene("Nowhere");
  EXPECT_EQ(prepared, std::vector<std::string>{"Shop"});
  EXPECT_TRUE(events.empty());
  // Registering a name again replaces its preparer as well, here with none, so the count stays at
  // 1.
  engine.scenes().registerScene("Shop", [](Scene&) {});
  engine.scenes().prepareScene("Shop");
  EXPECT_EQ(prepared.size(), 1u) << "registered again without one";
}

TEST_F(SceneTest, LoadingAnUnknownSceneChangesNothing) {
  engine.scenes().loadScene("Menu");
  engine.scenes().loadScene("Nowhere");
  // The failure is reported through the returned load object, and the Menu scene stays active.
  AsyncSceneLoad& load = engine.scenes().loadSceneAsync("Nowhere");
  engine.runFrames(2);
  EXPECT_TRUE(load.isDone());
  EXPECT_TRUE(load.failed());
  EXPECT_EQ(engine.scenes().activeScene().name(), "Menu");
}

TEST_F(SceneTest, DontDestroyOnLoadKeepsTheWholeTree) {
  engine.scenes().loadScene("Menu");
  GameObject* panel = engine.scenes().activeScene().find("Canvas/Popups/Panel");
  // The panel sits two levels deep, yet its whole tree from Canvas down moves, so the same path
  // still resolves after the load.
  engine.scenes().dontDestroyOnLoad(*panel);
  engine.scenes().loadScene("Run");
  EXPECT_EQ(engine.scenes().persistentScene().find("Canvas/Popups/Panel"), panel);
  EXPECT_EQ(&panel->scene(), &engine.scenes().persistentScene());
}

TEST(Transform, WorldPlacementFollowsParentPositionScaleAndRotation) {
  Engine engine;
  Scene& scene = engine.scenes().activeScene();
  GameObject& parent = scene.createObject("parent");
  GameObject& child = scene.createObject("child", &parent);
  parent.transform().setLocalPosition({10.0f, 0.0f});
  parent.transform().setLocalScale({2.0f, 2.0f});
  parent.transform().setRotationDegrees(90.0f);
  child.transform().setLocalPosition({1.0f, 0.0f});

  // The child's (1, 0) is scaled by 2 to (2, 0), turned by 90 degrees to (0, 2) and moved by (10,
  // 0), which gives (10, 2).
  EXPECT_NEAR(child.transform().position().x, 10.0f, 1e-5f);
  EXPECT_NEAR(child.transform().position().y, 2.0f, 1e-5f);
  EXPECT_EQ(child.transform().lossyScale(), Vec2(2.0f, 2.0f));

  // The way back undoes this in reverse: less the parent's position it is (0, -4), turned back
  // (-4, 0), and divided by the scale (-2, 0).
  child.transform().setPosition({10.0f, -4.0f});
  EXPECT_NEAR(child.transform().localPosition().x, -2.0f, 1e-5f);
  EXPECT_NEAR(child.transform().localPosition().y, 0.0f, 1e-5f);

  // Passing true keeps the world position, so y stays at -4 although the parent's scale and
  // rotation no longer apply.
  child.setParent(nullptr, true);
  EXPECT_NEAR(child.transform().position().y, -4.0f, 1e-5f);
  EXPECT_EQ(scene.roots().size(), 2u);

  parent.setParent(&child);
  // The parent now hangs under the child, so this call would close a loop; it is ignored and the
  // child stays a root.
  child.setParent(&parent);
  EXPECT_EQ(child.parent(), nullptr) << "a cycle is refused";
}

TEST(Transform, ReparentingUnderAnInactiveParentDisablesTheComponents) {
  std::vector<std::string> events;
  Engine engine;
  Scene& scene = engine.scenes().activeScene();
  GameObject& hidden = scene.createObject("hidden");
  hidden.setActive(false);
  GameObject& object = scene.createObject("object");
  object.addComponent<HookRecorder>(events, "o");
  // The component has to be awake and enabled first, or there would be no onDisable to see.
  engine.runFrames(1);
  events.clear();
  object.setParent(&hidden);
  EXPECT_FALSE(object.activeInHierarchy());
  // The hook runs inside setParent, without another frame.
  EXPECT_THAT(events, ElementsAre("o:onDisable"));
}

}  // namespace
}  // namespace petrun::engine
