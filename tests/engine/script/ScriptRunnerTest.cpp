/*
 * Runs parsed scripts against a live engine, frame by frame, and looks at what they did to the UI.
 * The first fixture types text from a file into an input field, and the second clicks a button
 * that a full-screen layer covers. In both, an action that cannot run yet is retried over later
 * frames, and it turns into a failure with a message once it has waited too long.
 */
#include "engine/script/ScriptRunner.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/script/ScriptParser.h"
#include "engine/services/FileIO.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiEventSystem.h"
#include "support/RecordingRenderDevice.h"
#include "support/TempDir.h"

namespace {
using namespace petrun::engine;

struct TypeFromFile : ::testing::Test {
  TypeFromFile() {
    GameObject& object = engine.scenes().activeScene().createObject("Code");
    object.addComponent<RectTransform>();
    field = &object.addComponent<InputField>();
    engine.runFrames(1);
  }
  // Relative @file names resolve against the folder of the script path given to the parser, so
  // code.txt is looked for in the temporary directory. The runner is returned as a temporary and
  // is therefore built directly in the caller's variable.
  ScriptRunner runner(const std::string& script) {
    return ScriptRunner(engine, ScriptParser::parse(script, dir / "run.script"), "run.script",
                        ScriptRunnerDef{[] { return PixelSize{1920, 1080}; }, {}, {}, {}, {}, {}});
  }

  petrun::test::TempDir dir;
  Engine engine;
  InputField* field = nullptr;
};

TEST_F(TypeFromFile, TheFileIsReadWhenTheActionRunsNotWhenTheScriptIsParsed) {
  writeFileAtomically(dir / "code.txt", "000000\n");
  ScriptRunner run = runner("wait 0.5\ntype Code @file:code.txt\n");
  writeFileAtomically(dir / "code.txt", "482913\r\n");  // written by a peer after the script was read
  // 60 frames are one second, which covers the wait of 0.5 s and leaves time for the typing. The
  // text comes out without the file's line ending.
  engine.runFrames(60);
  EXPECT_EQ(field->text(), "482913");
  EXPECT_FALSE(run.failed());
}

TEST_F(TypeFromFile, AFileNotYetWrittenIsWaitedForThenTheActionFails) {
  ScriptRunner run = runner("type Code @file:later.txt\n");
  // After half a second without the file the action is still pending, and two frames after the
  // file appears it has typed.
  engine.runFrames(30);
  EXPECT_FALSE(run.failed());
  writeFileAtomically(dir / "later.txt", "123456");
  engine.runFrames(2);
  EXPECT_EQ(field->text(), "123456");

  field->setText("");
  ScriptRunner never = runner("type Code @file:never.txt\n");
  // Six seconds is longer than the action's patience, so by now it must have given up and left the
  // field empty.
  engine.runFrames(6 * 60);
  ASSERT_TRUE(never.failed());
  EXPECT_NE(never.failure()->find("cannot read"), std::string::npos) << *never.failure();
  EXPECT_EQ(field->text(), "");
}

/// A button under a full-screen busy layer that a script clicks. The UI routes the pointer after
/// the script has fed it, as in the app.
struct CoveredClick : ::testing::Test {
  CoveredClick() {
    GameObject& canvas = engine.scenes().activeScene().createObject("Canvas");
    canvas.addComponent<Canvas>();
    GameObject& target = element(canvas, "Play", {300.0f, 120.0f});
    target.addComponent<Button>().addListener([this] { ++clicks; });
    // Created after Play under the same parent, so it lies above the button, and at 1920 x 1080 it
    // covers the whole canvas.
    busy = &element(canvas, "Busy", {1920.0f, 1080.0f});
    engine.runFrames(1);
    render.draw(engine);
  }
  GameObject& element(GameObject& canvas, const std::string& name, Vec2 size) {
    GameObject& object = engine.scenes().activeScene().createObject(name, &canvas);
    object.addComponent<RectTransform>().setSizeDelta(size);
    object.addComponent<Image>();
    return object;
  }
  ScriptRunner& runner(const std::string& script) {
    ScriptRunnerDef def{[] { return PixelSize{1920, 1080}; }, {}, {}, {}, {}, {}};
    // Reads ui when it is called, not when it is stored. The pointer is still null here, so no
    // frame may run before the UI system below is created.
    def.hitAt = [this](Vec2 at) { return ui->raycast(at); };
    // The runner must be created before the UI system to get the order described above the
    // fixture.
    run = std::make_unique<ScriptRunner>(engine, ScriptParser::parse(script, "run.script"), "run.script", std::move(def));
    ui = std::make_unique<UiEventSystem>(engine, [this] { return device.outputSize(); });
    return *run;
  }

  // Members are destroyed in reverse order, so the UI system and the runner go before the engine
  // they were built with. Keep the engine first.
  Engine engine;
  petrun::test::RecordingRenderDevice device{{1920, 1080}};
  RenderSystem render{device};
  std::unique_ptr<ScriptRunner> run;
  std::unique_ptr<UiEventSystem> ui;
  GameObject* busy = nullptr;
  int clicks = 0;
};

TEST_F(CoveredClick, AClickWaitsUntilTheCoverIsGoneAndThenLandsOnItsTarget) {
  ScriptRunner& run = runner("click Canvas/Play\n");
  engine.runFrames(30);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(run.finished());
  // Three frames are enough to notice that the cover is gone and to deliver both the press and the
  // release.
  busy->setActive(false);
  engine.runFrames(3);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(run.finished());
  EXPECT_FALSE(run.failed());
}

TEST_F(CoveredClick, ACoverThatStaysFailsTheClickNamingIt) {
  ScriptRunner& run = runner("click Canvas/Play\n");
  engine.runFrames(6 * 60);
  ASSERT_TRUE(run.failed());
  EXPECT_NE(run.failure()->find("covered by Busy"), std::string::npos) << *run.failure();
  EXPECT_EQ(clicks, 0);
}

}  // namespace
