/*
 * Exercises delayed calls, coroutine routines and the engine clocks by running a real engine for a
 * counted number of frames. A component on one object counts its calls and steps, and the tests
 * compare those counts with what the elapsed time should give. Simulated frames last 1/60 s, so
 * results don't depend on how fast the machine is. The tests also fix what ends pending work:
 * delayed calls outlive deactivation of their object but not its destruction, while routines end
 * with either.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

namespace petrun::engine {
namespace {

using ::testing::ElementsAre;

/// Counts named calls and routine steps for the timer tests.
class Ticker : public Component {
 public:
  int onceCalls = 0;
  int repeatCalls = 0;
  int routineSteps = 0;
  std::vector<std::string> trace;

  // Delayed calls are looked up by these names, so a name has to be registered before invoke can
  // schedule it.
  void awake() override {
    registerInvokable("Once", [this] { ++onceCalls; });
    registerInvokable("Repeat", [this] { ++repeatCalls; });
  }

  Routine everyHalfSecond() {
    for (;;) {
      co_await waitSeconds(0.5f);
      ++routineSteps;
    }
  }
  Routine steps() {
    trace.push_back("first");
    co_await nextFrame();
    trace.push_back("second");
    co_await nextFrame();
    trace.push_back("third");
  }
};

// Members are initialised in declaration order, which this fixture needs: the object is created in
// the engine's active scene and the ticker on that object.
class TimersTest : public ::testing::Test {
 protected:
  Engine engine;
  GameObject& object = engine.scenes().activeScene().createObject("ticker");
  Ticker& ticker = object.addComponent<Ticker>();

  // One frame has already passed when a test body starts, which is why a further second of 60
  // frames ends at frame count 61.
  void SetUp() override { engine.runFrames(1); }
  // Adding 0.5 before the cut to int rounds to the nearest frame, so a product just under a whole
  // number doesn't lose one: 0.5 s gives 30.5, cut to 30 frames.
  void runSeconds(float seconds) { engine.runFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }
};

struct ScaleCase {
  float timeScale;
  int onceCalls;
  int repeatCalls;
  int routineSteps;
  int fixedSteps;
};

class TimeScaleTest : public TimersTest, public ::testing::WithParamInterface<ScaleCase> {};

/// Counts physics steps.
class FixedCounter : public Component {
 public:
  int steps = 0;
  void fixedUpdate() override { ++steps; }
};

TEST_P(TimeScaleTest, DelayedCallsRoutinesAndFixedStepsFollowScaledTime) {
  const ScaleCase c = GetParam();
  FixedCounter& counter = object.addComponent<FixedCounter>();
  engine.runFrames(1);
  engine.time().setTimeScale(c.timeScale);
  ticker.invoke("Once", 0.75f);
  ticker.invokeRepeating("Repeat", 0.5f, 0.5f);
  ticker.startRoutine(ticker.everyHalfSecond());
  // The frame run above may already have taken physics steps, so the count is compared with this
  // starting value.
  const int stepsBefore = counter.steps;
  runSeconds(1.0f);
  EXPECT_EQ(ticker.onceCalls, c.onceCalls);
  EXPECT_EQ(ticker.repeatCalls, c.repeatCalls);
  EXPECT_EQ(ticker.routineSteps, c.routineSteps);
  EXPECT_EQ(counter.steps - stepsBefore, c.fixedSteps);
  // The unscaled delta keeps its 1/60 s at all three scales, while the scaled one becomes 0 at
  // scale 0 and 1/30 s at scale 2.
  EXPECT_NEAR(engine.time().unscaledDeltaTime(), 1.0f / 60.0f, 1e-6f);
  EXPECT_NEAR(engine.time().deltaTime(), c.timeScale / 60.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Scales, TimeScaleTest,
                         ::testing::Values(ScaleCase{0.0f, 0, 0, 0, 0}, ScaleCase{1.0f, 1, 2, 2, 50},
                                           ScaleCase{2.0f, 1, 4, 4, 100}));

TEST_F(TimersTest, ClocksAdvanceByScaledAndRealTime) {
  const float realBefore = engine.time().realtimeSinceStartup();
  engine.time().setTimeScale(2.0f);
  const float scaledBefore = engine.time().time();
  runSeconds(1.0f);
  EXPECT_NEAR(engine.time().time() - scaledBefore, 2.0f, 1e-4f);
  EXPECT_NEAR(engine.time().realtimeSinceStartup() - realBefore, 1.0f, 1e-4f);
  EXPECT_EQ(engine.time().frameCount(), 61);
}

TEST_F(TimersTest, LongFramesAreCappedForTheClocksButNotForRealtime) {
  const float realBefore = engine.time().realtimeSinceStartup();
  // One frame of two seconds: the frame delta is cut to 0.1 s so that game time can't leap, yet
  // the real-time clock takes the full two seconds.
  engine.frame(2.0f);
  EXPECT_FLOAT_EQ(engine.time().unscaledDeltaTime(), 0.1f);
  EXPECT_NEAR(engine.time().realtimeSinceStartup() - realBefore, 2.0f, 1e-5f);
}

TEST_F(TimersTest, CancelInvokeStopsOneNameOrAll) {
  ticker.invokeRepeating("Repeat", 0.1f, 0.1f);
  ticker.invoke("Once", 0.1f);
  EXPECT_TRUE(ticker.isInvoking("Repeat"));
  ticker.cancelInvoke("Repeat");
  EXPECT_FALSE(ticker.isInvoking("Repeat"));
  EXPECT_TRUE(ticker.isInvoking("Once"));
  runSeconds(0.5f);
  EXPECT_EQ(ticker.repeatCalls, 0);
  EXPECT_EQ(ticker.onceCalls, 1);
  EXPECT_FALSE(ticker.isInvoking("Once")) << "a one-shot call is over once it ran";

  ticker.invokeRepeating("Repeat", 0.1f, 0.1f);
  ticker.invoke("Once", 0.1f);
  // Without a name, both pending calls are dropped. The count of one checked below is left over
  // from the first half of the test.
  ticker.cancelInvoke();
  runSeconds(0.5f);
  EXPECT_EQ(ticker.repeatCalls, 0);
  EXPECT_EQ(ticker.onceCalls, 1);
}

TEST_F(TimersTest, ACallbackMayCancelAndRescheduleItself) {
  int calls = 0;
  ticker.registerInvokable("Self", [&] {
    ++calls;
    // Cancelling comes before scheduling, because a cancel by name placed after it would drop the
    // new call too. The calls run about 0.1 s apart, and the third schedules no more.
    ticker.cancelInvoke("Self");
    if (calls < 3) ticker.invoke("Self", 0.1f);
  });
  ticker.invoke("Self", 0.1f);
  runSeconds(1.0f);
  EXPECT_EQ(calls, 3);
}

TEST_F(TimersTest, UnknownNamesAreLoggedAndIgnored) {
  // The log and the collected lines are declared before the engine that writes to them, so both
  // still exist while that engine is torn down.
  Log log;
  std::vector<std::string> lines;
  log.addSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
  Engine logged{EngineDef{.log = &log}};
  Ticker& t = logged.scenes().activeScene().createObject("t").addComponent<Ticker>();
  logged.runFrames(1);
  t.invoke("Missing", 0.1f);
  // The name is known here, but a repeat interval of zero is refused, which accounts for the
  // second logged line.
  t.invokeRepeating("Repeat", 0.1f, 0.0f);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_THAT(lines[0], ::testing::HasSubstr("Missing"));
  EXPECT_FALSE(t.isInvoking("Missing"));
  EXPECT_FALSE(t.isInvoking("Repeat"));
}

TEST_F(TimersTest, InvokesAreGoneWithTheirComponent) {
  int calls = 0;
  ticker.registerInvokable("Late", [&] { ++calls; });
  ticker.invoke("Late", 0.5f);
  // The ticker goes with its object, so from here on the test looks at its own local counter and
  // not at the component.
  object.destroy();
  runSeconds(1.0f);
  EXPECT_EQ(calls, 0);
}

TEST_F(TimersTest, InvokesKeepRunningWhileTheObjectIsInactive) {
  ticker.invoke("Once", 0.1f);
  object.setActive(false);
  runSeconds(0.5f);
  EXPECT_EQ(ticker.onceCalls, 1);
}

TEST_F(TimersTest, RoutineRunsItsFirstPartAtOnceThenOncePerFrame) {
  // The part before the first co_await runs inside startRoutine, so its trace entry is there
  // before any frame has run. The handle stays running until the body has finished its last part.
  const RoutineHandle handle = ticker.startRoutine(ticker.steps());
  EXPECT_THAT(ticker.trace, ElementsAre("first"));
  EXPECT_TRUE(ticker.isRoutineRunning(handle));
  engine.runFrames(1);
  EXPECT_THAT(ticker.trace, ElementsAre("first", "second"));
  engine.runFrames(1);
  EXPECT_THAT(ticker.trace, ElementsAre("first", "second", "third"));
  EXPECT_FALSE(ticker.isRoutineRunning(handle));
}

TEST_F(TimersTest, RoutineStartedDuringTheRoutineStepWaitsForTheNextFrame) {
  // The ticker is passed as a parameter because a coroutine keeps its parameters in its own frame,
  // whereas captures are read through the lambda object, which must then outlive the routine.
  auto outer = [](Ticker& t) -> Routine {
    co_await nextFrame();
    // The inner routine runs its first part at once, ahead of the "outer" entry, but isn't resumed
    // again in the same pass over the routines. Otherwise "second" would already show after one
    // frame.
    t.startRoutine(t.steps());
    t.trace.push_back("outer");
  };
  ticker.startRoutine(outer(ticker));
  engine.runFrames(1);
  EXPECT_THAT(ticker.trace, ElementsAre("first", "outer"));
  engine.runFrames(1);
  EXPECT_THAT(ticker.trace, ElementsAre("first", "outer", "second"));
}

TEST_F(TimersTest, WaitUntilAndRealtimeWaits) {
  bool gate = false;
  auto routine = [](Ticker& t, bool& open) -> Routine {
    co_await waitUntil([&open] { return open; });
    t.trace.push_back("gate");
    co_await waitSecondsRealtime(0.5f);
    t.trace.push_back("realtime");
  };
  // With scaled time stopped, the condition is still tested frame by frame and the real-time wait
  // still ends, so neither depends on the time scale.
  engine.time().setTimeScale(0.0f);
  ticker.startRoutine(routine(ticker, gate));
  engine.runFrames(5);
  EXPECT_TRUE(ticker.trace.empty());
  gate = true;
  engine.runFrames(1);
  EXPECT_THAT(ticker.trace, ElementsAre("gate"));
  runSeconds(0.5f);
  EXPECT_THAT(ticker.trace, ElementsAre("gate", "realtime")) << "real time runs at time scale 0";
}

TEST_F(TimersTest, StopRoutinesFromOutsideAndFromInside) {
  const RoutineHandle a = ticker.startRoutine(ticker.everyHalfSecond());
  const RoutineHandle b = ticker.startRoutine(ticker.everyHalfSecond());
  ticker.stopRoutine(a);
  EXPECT_FALSE(ticker.isRoutineRunning(a));
  EXPECT_TRUE(ticker.isRoutineRunning(b));
  ticker.stopAllRoutines();
  EXPECT_FALSE(ticker.isRoutineRunning(b));

  auto selfStopping = [](Ticker& t) -> Routine {
    for (;;) {
      co_await nextFrame();
      t.trace.push_back("step");
      // Stopping doesn't cut the running part short: the body goes on to its next co_await and is
      // not resumed after that, so "step" is recorded once.
      t.stopAllRoutines();
    }
  };
  ticker.startRoutine(selfStopping(ticker));
  runSeconds(1.0f);
  EXPECT_EQ(ticker.routineSteps, 0);
  EXPECT_THAT(ticker.trace, ElementsAre("step"));
}

TEST_F(TimersTest, RoutinesSurviveDisablingButNotDeactivationOrDestruction) {
  const RoutineHandle kept = ticker.startRoutine(ticker.everyHalfSecond());
  ticker.setEnabled(false);
  runSeconds(1.0f);
  EXPECT_EQ(ticker.routineSteps, 2);
  EXPECT_TRUE(ticker.isRoutineRunning(kept));

  object.setActive(false);
  // No frame runs between the deactivation and this check, so the routine has to be stopped by
  // setActive itself.
  EXPECT_FALSE(ticker.isRoutineRunning(kept));
  EXPECT_FALSE(ticker.startRoutine(ticker.everyHalfSecond()).valid()) << "refused on an inactive object";

  int frames = 0;
  auto counting = [](int& n) -> Routine {
    for (;;) {
      co_await nextFrame();
      ++n;
    }
  };
  object.setActive(true);
  // Starting runs the body up to its first co_await without counting, so two frames give a count
  // of two.
  ticker.startRoutine(counting(frames));
  engine.runFrames(2);
  EXPECT_EQ(frames, 2);
  object.destroy();
  engine.runFrames(3);
  EXPECT_EQ(frames, 2);
  EXPECT_EQ(engine.scenes().activeScene().objectCount(), 0u);
}

}  // namespace
}  // namespace petrun::engine
