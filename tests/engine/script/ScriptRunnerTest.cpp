#include "engine/script/ScriptRunner.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/script/ScriptParser.h"
#include "engine/services/FileIO.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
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
  ScriptRunner runner(const std::string& script) {
    return ScriptRunner(engine, ScriptParser::parse(script, dir / "run.script"), "run.script",
                        ScriptRunnerDef{[] { return PixelSize{1920, 1080}; }, {}, {}, {}, {}});
  }

  petrun::test::TempDir dir;
  Engine engine;
  InputField* field = nullptr;
};

TEST_F(TypeFromFile, TheFileIsReadWhenTheActionRunsNotWhenTheScriptIsParsed) {
  writeFileAtomically(dir / "code.txt", "000000\n");
  ScriptRunner run = runner("wait 0.5\ntype Code @file:code.txt\n");
  writeFileAtomically(dir / "code.txt", "482913\r\n");  // written by a peer after the script was read
  engine.runFrames(60);
  EXPECT_EQ(field->text(), "482913");
  EXPECT_FALSE(run.failed());
}

TEST_F(TypeFromFile, AFileNotYetWrittenIsWaitedForThenTheActionFails) {
  ScriptRunner run = runner("type Code @file:later.txt\n");
  engine.runFrames(30);
  EXPECT_FALSE(run.failed());
  writeFileAtomically(dir / "later.txt", "123456");
  engine.runFrames(2);
  EXPECT_EQ(field->text(), "123456");

  field->setText("");
  ScriptRunner never = runner("type Code @file:never.txt\n");
  engine.runFrames(6 * 60);
  ASSERT_TRUE(never.failed());
  EXPECT_NE(never.failure()->find("cannot read"), std::string::npos) << *never.failure();
  EXPECT_EQ(field->text(), "");
}

}  // namespace
