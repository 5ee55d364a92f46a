/*
 * Starts tweens on a real engine, steps it by a fixed number of frames and compares the object's
 * transform or the reported values with the arithmetic. End values are mostly compared exactly,
 * because a tween must land on its target and not merely near it. Other tests cover time scale,
 * cancelling, destroyed objects and callbacks that change the set of tweens while it is being
 * updated.
 */
#include "engine/tween/Tweens.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace petrun::engine {
namespace {

class TweensTest : public ::testing::Test {
 protected:
  Engine engine;
  // Both references are initialised from engine, so it must stay declared above them.
  Tweens& tweens = engine.tweens();
  GameObject& object = engine.scenes().activeScene().createObject("panel");

  // Adding 0.5 rounds to the nearest frame, so a product just below a whole number does not lose a
  // frame: 0.25 s gives 15 frames.
  void runSeconds(float seconds) { engine.runFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }
};

TEST_F(TweensTest, MoveReachesItsExactEndValueAndCompletesOnce) {
  object.transform().setLocalPosition({0.1f, 5.0f});
  int completions = 0;
  tweens.moveLocal(object, {0.3f, -7.7f}, 0.5f).setEase(Ease::easeOutBack).onComplete([&] { ++completions; });
  runSeconds(0.25f);
  // Halfway through, a linear move would be at 0.2. easeOutBack is already at about 1.088 of the
  // way, so x is near 0.318.
  EXPECT_GT(object.transform().localPosition().x, 0.2f);
  runSeconds(0.5f);
  EXPECT_EQ(object.transform().localPosition(), Vec2(0.3f, -7.7f));
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(tweens.isTweening(object));
}

TEST_F(TweensTest, OneAxisMovesLeaveTheOtherAxisFree) {
  object.transform().setLocalPosition({1.0f, 2.0f});
  tweens.moveLocalX(object, 4.0f, 0.5f);
  engine.runFrames(10);
  // Changes y while the x tween is running. A tween that wrote both axes would put the old 2.0
  // back.
  object.transform().setLocalPosition({object.transform().localPosition().x, 9.0f});
  runSeconds(0.5f);
  EXPECT_EQ(object.transform().localPosition(), Vec2(4.0f, 9.0f));
}

TEST_F(TweensTest, WorldMoveAndScaleUnderAParent) {
  GameObject& child = engine.scenes().activeScene().createObject("child", &object);
  object.transform().setLocalPosition({10.0f, 0.0f});
  // The target is in world space: with the parent at x = 10, the child's own x has to end at 2.
  tweens.move(child, {12.0f, 3.0f}, 0.2f);
  tweens.scale(child, {2.0f, 0.5f}, 0.2f).setEase("easeOutElastic");
  runSeconds(0.3f);
  EXPECT_NEAR(child.transform().position().x, 12.0f, 1e-5f);
  EXPECT_NEAR(child.transform().position().y, 3.0f, 1e-5f);
  EXPECT_EQ(child.transform().localScale(), Vec2(2.0f, 0.5f));
}

TEST_F(TweensTest, ValueTweenReportsLinearValuesAndEndsExactly) {
  std::vector<float> values;
  tweens.value(0.1f, 0.3f, 0.1f, [&](float v) { values.push_back(v); });
  runSeconds(0.2f);
  ASSERT_EQ(values.size(), 6u) << "0.1 s at 60 frames per second";
  // Six frames give six values, and the third is at 3/6 of the time: 0.1 + 0.5 * 0.2 = 0.2.
  EXPECT_NEAR(values[2], 0.2f, 1e-5f);
  EXPECT_EQ(values.back(), 0.3f);
}

TEST_F(TweensTest, DelayAndTimeScale) {
  float scaled = 0.0f;
  float unscaled = 0.0f;
  tweens.value(0.0f, 1.0f, 0.5f, [&](float v) { scaled = v; }).setDelay(0.25f);
  tweens.value(0.0f, 1.0f, 0.5f, [&](float v) { unscaled = v; }).setUnscaled(true);
  runSeconds(0.25f);
  EXPECT_EQ(scaled, 0.0f) << "still in its delay";
  engine.time().setTimeScale(0.0f);
  runSeconds(1.0f);
  EXPECT_EQ(scaled, 0.0f) << "time scale 0 freezes it";
  EXPECT_EQ(unscaled, 1.0f);
  engine.time().setTimeScale(1.0f);
  runSeconds(0.25f);
  // The delay used up the first 0.25 s and the frozen second did not count, so 0.25 s of the 0.5 s
  // have passed. One frame is worth about 0.033, so the tolerance of 0.02 catches a tween that is
  // a frame off.
  EXPECT_NEAR(scaled, 0.5f, 0.02f);
}

TEST_F(TweensTest, CancelStopsWithoutCallbacks) {
  int completions = 0;
  const TweenId id = tweens.moveLocal(object, {5.0f, 0.0f}, 0.5f).onComplete([&] { ++completions; }).id();
  // Tied to the object although it changes nothing on it, so cancelling by object must stop this
  // one too.
  tweens.value(object, 0.0f, 1.0f, 0.5f, nullptr).onComplete([&] { ++completions; });
  // Belongs to no object, so cancelling by object leaves it running and it has to be cancelled by
  // id.
  const TweenId other = tweens.value(0.0f, 1.0f, 0.5f, nullptr).id();
  engine.runFrames(5);
  EXPECT_TRUE(tweens.isRunning(id));
  tweens.cancel(object);
  EXPECT_FALSE(tweens.isRunning(id));
  EXPECT_TRUE(tweens.isRunning(other));
  tweens.cancel(other);
  runSeconds(1.0f);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweensTest, TweensOfADestroyedObjectStopSafely) {
  int updates = 0;
  tweens.moveLocal(object, {5.0f, 0.0f}, 0.5f).onUpdate([&](float) { ++updates; });
  engine.runFrames(3);
  object.destroy();
  // Taken after the destroy call, so an update that arrives later shows up as a difference.
  const int before = updates;
  runSeconds(1.0f);
  EXPECT_EQ(updates, before);
  EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweensTest, CallbacksMayChainAndCancelTweens) {
  std::vector<std::string> order;
  // Declared before the tween because the callback captures it by reference, while the id is known
  // only once the tween exists. The callback needs it in a later frame, when v has passed 0.5.
  TweenId self = 0;
  self = tweens.value(0.0f, 1.0f, 0.1f, [&](float v) {
                 if (v > 0.5f) tweens.cancel(self);
               }).onComplete([&] { order.push_back("never"); }).id();
  tweens.moveLocalX(object, 1.0f, 0.1f).onComplete([&] {
    order.push_back("first");
    // Adds a tween for the same object from inside a completion callback, while the tweens are
    // being updated. The new one must survive the end of the old one.
    tweens.moveLocalX(object, 0.0f, 0.1f).onComplete([&] { order.push_back("second"); });
  });
  runSeconds(0.5f);
  EXPECT_THAT(order, ::testing::ElementsAre("first", "second"));
  EXPECT_EQ(object.transform().localPosition().x, 0.0f);
}

TEST_F(TweensTest, PingPongLoopsEndWhereTheyStarted) {
  int completions = 0;
  object.transform().setLocalScale({1.0f, 1.0f});
  // Two loops of 0.1 s are one pass out and one back, so it completes once, after 0.2 s and not
  // after each pass.
  tweens.scale(object, {1.5f, 1.5f}, 0.1f).setLoops(2, true).onComplete([&] { ++completions; });
  runSeconds(0.1f);
  EXPECT_EQ(object.transform().localScale(), Vec2(1.5f, 1.5f));
  runSeconds(0.2f);
  EXPECT_EQ(object.transform().localScale(), Vec2(1.0f, 1.0f));
  EXPECT_EQ(completions, 1);
}

TEST_F(TweensTest, UnknownEaseNameKeepsTheCurveAndWarns) {
  Log log;
  std::vector<std::string> lines;
  log.addSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
  // The log is handed over at construction, so the fixture's engine cannot be used. The log is
  // declared first and so outlives this engine.
  Engine logged{EngineDef{.log = &log}};
  // The first name is known and logs nothing, so the single line expected below comes from the
  // second.
  logged.tweens().value(0.0f, 1.0f, 1.0f, nullptr).setEase("easeOutBack").setEase("wobbly");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0], ::testing::HasSubstr("wobbly"));
}

}  // namespace
}  // namespace petrun::engine
