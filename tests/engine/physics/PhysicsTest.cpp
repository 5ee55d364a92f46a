/*
 * Checks the physics layer by building small scenes of boxes, running frames and reading
 * positions, velocities and recorded contacts. A box without a rigid body acts as static geometry,
 * and one with a body falls, moves by velocity or follows its parent. Contacts reach components on
 * both objects as callbacks, which a logging component turns into strings so that order and number
 * can be compared. Several tests change the scene from code or from inside a callback, and then
 * run further frames in which the physics side has to catch up.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace petrun::engine {
namespace {

using ::testing::ElementsAre;

/// Records the contacts its object receives, as "kind:otherTag".
class ContactLog : public Component {
 public:
  std::vector<std::string> contacts;
  Vec2 lastNormal;
  // Optional hook that lets a test change the scene from inside a trigger callback. When it is
  // empty the contact is just recorded.
  std::function<void(Collider2D&)> onTrigger;

  // The normal is given from the receiver's side: it points the way the receiver is pushed, so the
  // two objects of one contact see opposite signs.
  void onCollisionEnter(const Collision2D& collision) override {
    contacts.push_back("collision:" + collision.other.tag());
    lastNormal = collision.normal;
  }
  void onTriggerEnter(Collider2D& other) override {
    contacts.push_back("trigger:" + other.gameObject().tag());
    if (onTrigger) onTrigger(other);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  Engine engine;
  // Refers into the engine above, so it has to stay declared after it.
  Scene& scene = engine.scenes().activeScene();

  // Makes a static box centred on the position. Adding a rigid body to the returned object makes
  // it move, and setting isTrigger makes its collider report overlaps without blocking.
  GameObject& box(const std::string& name, const std::string& tag, Vec2 position, Vec2 size) {
    GameObject& object = scene.createObject(name);
    object.setTag(tag);
    object.transform().setPosition(position);
    object.addComponent<BoxCollider2D>().size = size;
    return object;
  }
  // Centred on the origin and one unit high, so its top is at 0.5. A hero one unit high comes to
  // rest on it with its centre at 1.0.
  GameObject& ground() { return box("ground", "Ground", {0.0f, 0.0f}, {20.0f, 1.0f}); }
  Rigidbody2D& body(GameObject& object) { return object.addComponent<Rigidbody2D>(); }
  void runSeconds(float seconds) { engine.runFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }
};

TEST_F(PhysicsTest, FallingBodyDeliversOneTriggerAndOneCollisionToBothObjects) {
  GameObject& groundObject = ground();
  // The coin hangs in the hero's path and is a trigger, so the hero meets it first and falls on
  // through it to the ground. That fixes the order of the hero's two entries.
  GameObject& coin = box("coin", "Coin", {0.0f, 3.0f}, {0.5f, 0.5f});
  coin.getComponent<BoxCollider2D>()->isTrigger = true;
  GameObject& hero = box("hero", "Player", {0.0f, 5.0f}, {1.0f, 1.0f});
  body(hero).freezeRotation = true;
  ContactLog& heroLog = hero.addComponent<ContactLog>();
  ContactLog& groundLog = groundObject.addComponent<ContactLog>();
  ContactLog& coinLog = coin.addComponent<ContactLog>();

  runSeconds(3.0f);
  EXPECT_THAT(heroLog.contacts, ElementsAre("trigger:Coin", "collision:Ground"));
  EXPECT_THAT(coinLog.contacts, ElementsAre("trigger:Player"));
  EXPECT_THAT(groundLog.contacts, ElementsAre("collision:Player"));
  EXPECT_NEAR(heroLog.lastNormal.y, 1.0f, 1e-4f) << "the hero is pushed up";
  EXPECT_NEAR(groundLog.lastNormal.y, -1.0f, 1e-4f);
  EXPECT_NEAR(hero.transform().position().y, 1.0f, 0.03f) << "resting on the ground's top at 0.5";
}

TEST_F(PhysicsTest, ContactHandlersMayDestroyAndCreateObjects) {
  ground();
  // The hero's underside is at 1.1 and the coins' tops are at 1.15, so it overlaps both from the
  // start and both contacts belong to the same step. That makes the case where handling one
  // contact destroys the object of the other.
  GameObject& hero = box("hero", "Player", {0.0f, 1.6f}, {1.0f, 1.0f});
  body(hero);
  ContactLog& heroLog = hero.addComponent<ContactLog>();
  // Two coins overlap the hero's path at the same height; whichever is told first takes the other.
  std::vector<GameObject*> coins;
  for (float x : {-0.2f, 0.2f}) {
    GameObject& coin = box("coin", "Coin", {x, 1.0f}, {0.3f, 0.3f});
    coin.getComponent<BoxCollider2D>()->isTrigger = true;
    coins.push_back(&coin);
  }
  int spawned = 0;
  heroLog.onTrigger = [&](Collider2D& other) {
    // This destroys the coin whose contact is being handled as well. Its tag is still read at the
    // end of this handler, so a destroyed object must remain readable until the callback returns.
    for (GameObject* coin : coins) coin->destroy();
    GameObject& sparkle = scene.createObject("sparkle");
    // Far away from everything else, so the new trigger has no contacts of its own to disturb the
    // counts.
    sparkle.transform().setPosition({50.0f, 0.0f});
    sparkle.addComponent<BoxCollider2D>().isTrigger = true;
    sparkle.addComponent<ContactLog>();
    ++spawned;
    EXPECT_EQ(other.gameObject().tag(), "Coin");
  };
  runSeconds(1.0f);
  EXPECT_EQ(spawned, 1) << "the second coin's pair is skipped: it was destroyed meanwhile";
  EXPECT_THAT(heroLog.contacts, ElementsAre("trigger:Coin", "collision:Ground"));
  EXPECT_EQ(scene.find("coin"), nullptr);
  ASSERT_NE(scene.find("sparkle"), nullptr);
  // The sparkle was created in the middle of contact delivery, and its collider must still have
  // been given its physics shape by now.
  EXPECT_TRUE(scene.find("sparkle")->getComponent<BoxCollider2D>()->hasFixture());
}

TEST_F(PhysicsTest, StaticTriggerMovedByCodeThroughItsParentFindsARestingBody) {
  ground();
  GameObject& hero = box("hero", "Player", {0.0f, 1.0f}, {1.0f, 1.0f});
  body(hero);
  ContactLog& heroLog = hero.addComponent<ContactLog>();
  GameObject& rig = scene.createObject("rig");
  rig.transform().setPosition({10.0f, 0.0f});
  GameObject& sensor = box("sensor", "Obstacle", {10.0f, 1.0f}, {0.5f, 0.5f});
  sensor.getComponent<BoxCollider2D>()->isTrigger = true;
  // Keeps the world position, so the sensor's place relative to the rig becomes (0, 1). Moving the
  // rig to the origin then puts it at (0, 1), right on the hero.
  sensor.setParent(&rig, true);
  runSeconds(2.0f);
  ASSERT_TRUE(hero.getComponent<Rigidbody2D>()->isSleeping()) << "the hero has come to rest";
  EXPECT_TRUE(heroLog.contacts.back() == "collision:Ground");

  // Just the parent is moved; neither the sensor nor the hero is touched. The contact must be
  // found although the hero's body is asleep and the sensor has no body component.
  rig.transform().setPosition({0.0f, 0.0f});
  engine.runFrames(3);
  EXPECT_EQ(heroLog.contacts.back(), "trigger:Obstacle");
}

// A sensor zone on a moving body's child: without the carried flag its own body stays behind
// while the parent runs; carried, it keeps its place on the parent and still meets static zones.
TEST_F(PhysicsTest, CarriedChildBodyMovesWithItsParentAndMeetsStaticZones) {
  // Each setting gets an engine of its own, so nothing carries over from one run to the other.
  for (const bool carried : {false, true}) {
    Engine world;
    Scene& s = world.scenes().activeScene();
    GameObject& runner = s.createObject("runner");
    auto& runnerBody = runner.addComponent<Rigidbody2D>();
    runnerBody.gravityScale = 0.0f;
    runner.addComponent<BoxCollider2D>().size = {1.0f, 1.0f};
    GameObject& zone = s.createObject("zone", &runner);
    auto& zoneBody = zone.addComponent<Rigidbody2D>();
    zoneBody.gravityScale = 0.0f;
    zoneBody.carriedByParent = carried;
    auto& zoneBox = zone.addComponent<BoxCollider2D>();
    zoneBox.size = {4.0f, 4.0f};
    zoneBox.isTrigger = true;
    ContactLog& zoneLog = zone.addComponent<ContactLog>();
    GameObject& coin = s.createObject("coin");
    coin.setTag("Coin");
    // At 10 units a second the runner covers about 40 units in four seconds, so it passes the coin
    // at 30 and takes a carried zone across it.
    coin.transform().setPosition({30.0f, 0.0f});
    auto& coinBox = coin.addComponent<BoxCollider2D>();
    coinBox.size = {0.5f, 0.5f};
    coinBox.isTrigger = true;
    world.runFrames(1);
    runnerBody.setVelocity({10.0f, 0.0f});
    world.runFrames(4 * 60);
    const float runnerX = runner.transform().position().x;
    ASSERT_GT(runnerX, 35.0f);
    if (carried) {
      EXPECT_NEAR(zone.transform().position().x, runnerX, 0.01f);
      // Contains leaves room for other entries, because the zone also lies over the runner's own
      // box.
      EXPECT_THAT(zoneLog.contacts, ::testing::Contains("trigger:Coin"));
    } else {
      EXPECT_LT(zone.transform().position().x, runnerX - 30.0f) << "the fault the flag mends";
    }
  }
}

// A static trigger two levels down a rig reaches a resting body by each kind of placement change
// above it: the body is synced from the changed placement, never from a stale one.
TEST(PhysicsPlacement, StaticTriggerFollowsEveryChangeAboveIt) {
  struct Case {
    const char* change;
    std::function<void(GameObject& grand, GameObject& parent, GameObject& sensor, GameObject& anchor)> apply;
  };
  // The sensor starts at (2, 1), from 1 + 1 across and 1 up, and all four changes bring it to (0,
  // 1), where the hero rests. Moved: -1 + 1 = 0. Flipped: 1 - 1 = 0. Turned by 90 degrees: the
  // offset (1, 1) becomes (-1, 1), and 1 - 1 = 0. New parent: the local place (0, 1) is kept under
  // an anchor at the origin.
  const Case cases[] = {
      {"grandparent moved", [](GameObject& grand, GameObject&, GameObject&, GameObject&) { grand.transform().setPosition({-1.0f, 0.0f}); }},
      {"grandparent flipped", [](GameObject& grand, GameObject&, GameObject&, GameObject&) { grand.transform().setLocalScale({-1.0f, 1.0f}); }},
      {"grandparent turned", [](GameObject& grand, GameObject&, GameObject&, GameObject&) { grand.transform().setRotationDegrees(90.0f); }},
      {"new parent", [](GameObject&, GameObject&, GameObject& sensor, GameObject& anchor) { sensor.setParent(&anchor); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    Engine engine;
    Scene& scene = engine.scenes().activeScene();
    GameObject& floor = scene.createObject("ground");
    floor.setTag("Ground");
    floor.addComponent<BoxCollider2D>().size = {20.0f, 1.0f};
    GameObject& hero = scene.createObject("hero");
    hero.transform().setPosition({0.0f, 1.0f});
    hero.addComponent<BoxCollider2D>();
    hero.addComponent<Rigidbody2D>();
    ContactLog& log = hero.addComponent<ContactLog>();
    GameObject& anchor = scene.createObject("anchor");
    GameObject& grand = scene.createObject("grand");
    grand.transform().setPosition({1.0f, 0.0f});
    GameObject& parent = scene.createObject("parent", &grand);
    parent.transform().setLocalPosition({1.0f, 0.0f});
    GameObject& sensor = scene.createObject("sensor", &parent);
    sensor.setTag("Obstacle");
    sensor.transform().setLocalPosition({0.0f, 1.0f});
    auto& trigger = sensor.addComponent<BoxCollider2D>();
    trigger.size = {0.5f, 0.5f};
    trigger.isTrigger = true;
    // Two seconds let the hero settle and fall asleep, so that a later contact can't come from its
    // own movement.
    engine.runFrames(120);
    ASSERT_TRUE(hero.getComponent<Rigidbody2D>()->isSleeping());
    ASSERT_EQ(log.contacts.back(), "collision:Ground") << "out of reach before the change";

    c.apply(grand, parent, sensor, anchor);
    engine.runFrames(3);
    EXPECT_EQ(log.contacts.back(), "trigger:Obstacle");
  }
}

TEST_F(PhysicsTest, VelocityGravityScaleAndSimulationSwitch) {
  GameObject& floating = box("floating", "Untagged", {0.0f, 10.0f}, {1.0f, 1.0f});
  Rigidbody2D& rb = body(floating);
  rb.gravityScale = 0.0f;
  rb.setVelocity({2.0f, 0.0f});
  runSeconds(1.0f);
  EXPECT_NEAR(floating.transform().position().x, 2.0f, 0.05f);
  EXPECT_NEAR(floating.transform().position().y, 10.0f, 1e-4f);

  rb.gravityScale = 1.0f;
  // Gravity is switched back on together with the simulation being switched off, so staying at
  // height 10 is due to the simulation switch alone.
  rb.setSimulated(false);
  runSeconds(1.0f);
  EXPECT_NEAR(floating.transform().position().y, 10.0f, 1e-4f) << "not simulated: it stays";
  rb.setSimulated(true);
  runSeconds(0.5f);
  EXPECT_LT(floating.transform().position().y, 9.0f);
}

TEST_F(PhysicsTest, ForcesActPerStepAndConstantForcesUntilCleared) {
  GameObject& object = box("object", "Untagged", {0.0f, 0.0f}, {1.0f, 1.0f});
  Rigidbody2D& rb = body(object);
  rb.gravityScale = 0.0f;
  rb.mass = 2.0f;
  engine.runFrames(1);

  // One push of 10 N on a 2 kg body for one 0.02 s step: 0.1 m/s.
  rb.addForce({10.0f, 0.0f});
  runSeconds(0.5f);
  EXPECT_NEAR(rb.velocity().x, 0.1f, 1e-4f);

  // Clears the 0.1 m/s left by the push, so that the next reading comes from the constant force
  // alone.
  rb.setVelocity({});
  rb.setConstantForce({0.0f, 10.0f});
  runSeconds(1.0f);
  // 10 N on 2 kg adds 0.1 m/s in each 0.02 s step, and 50 steps make 5. The tolerance is smaller
  // than one step's gain, so a single step too many or too few fails.
  EXPECT_NEAR(rb.velocity().y, 5.0f, 0.06f) << "10 N on 2 kg for about a second";
  rb.setConstantForce({});
  const float before = rb.velocity().y;
  runSeconds(0.5f);
  // With the force cleared and no gravity the speed must stay exactly as it was, hence the
  // comparison without a wide tolerance.
  EXPECT_FLOAT_EQ(rb.velocity().y, before);
}

TEST_F(PhysicsTest, KinematicBodyMovesByVelocityAndFollowsCodeMoves) {
  GameObject& platform = box("platform", "Ground", {0.0f, 0.0f}, {2.0f, 0.5f});
  Rigidbody2D& rb = body(platform);
  rb.bodyType = BodyType::Kinematic;
  rb.setVelocity({1.0f, 0.0f});
  runSeconds(1.0f);
  EXPECT_NEAR(platform.transform().position().x, 1.0f, 0.05f);
  EXPECT_NEAR(platform.transform().position().y, 0.0f, 1e-5f) << "gravity does not move it";
  // Placing the object from code must win over the position the body had reached. The velocity of
  // 1 is still set and may carry it on a little in the next frame, which the wider tolerance for x
  // allows.
  platform.transform().setPosition({-5.0f, 3.0f});
  engine.runFrames(1);
  EXPECT_NEAR(platform.transform().position().x, -5.0f, 0.05f);
  EXPECT_NEAR(platform.transform().position().y, 3.0f, 1e-5f);
}

TEST_F(PhysicsTest, DisabledColliderAndInactiveObjectTakeNoPartInContacts) {
  ground();
  GameObject& ghost = box("ghost", "Player", {0.0f, 3.0f}, {1.0f, 1.0f});
  body(ghost);
  ContactLog& log = ghost.addComponent<ContactLog>();
  GameObject& hiddenCoin = box("coin", "Coin", {0.0f, 2.0f}, {0.5f, 0.5f});
  hiddenCoin.getComponent<BoxCollider2D>()->isTrigger = true;
  hiddenCoin.setActive(false);
  // One frame with the collider still enabled, so that disabling it has to withdraw a collider
  // already in use. The ghost's underside starts at 2.5, well clear of the ground's top.
  engine.runFrames(1);
  ghost.getComponent<BoxCollider2D>()->setEnabled(false);
  runSeconds(1.5f);
  EXPECT_TRUE(log.contacts.empty());
  EXPECT_LT(ghost.transform().position().y, -1.0f) << "fell through the ground";
}

TEST_F(PhysicsTest, BodiesAreReleasedWithTheirObjects) {
  ground();
  GameObject& hero = box("hero", "Player", {0.0f, 3.0f}, {1.0f, 1.0f});
  body(hero);
  engine.runFrames(1);
  // The ground counts too: a collider without a rigid body component still has a body in the
  // physics world.
  EXPECT_EQ(engine.physics().bodyCount(), 2u);
  hero.destroy();
  engine.runFrames(1);
  EXPECT_EQ(engine.physics().bodyCount(), 1u);
}

}  // namespace
}  // namespace petrun::engine
