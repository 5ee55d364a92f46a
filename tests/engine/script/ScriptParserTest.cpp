/*
 * Feeds script text straight to the parser and checks what comes back, with no engine running. One
 * test parses a well-formed script and compares the returned actions field by field. The other
 * runs a table of malformed scripts and compares the full error message, so its wording, file name
 * and line number are all pinned.
 */
#include "engine/script/ScriptParser.h"

#include <gtest/gtest.h>

#include "engine/services/FileIO.h"
#include "support/TempDir.h"

using petrun::engine::ScriptAction;
using petrun::engine::ScriptError;
using petrun::engine::ScriptParser;
using Kind = ScriptAction::Kind;

TEST(ScriptParser, ReadsEveryActionWithItsArguments) {
  petrun::test::TempDir dir;
  const auto actions = ScriptParser::parse(
      "# sign in\n"
      "wait 1.5\n"
      "frames 3   # a comment after an action\n"
      "\n"
      "click Canvas/LoginPanel/Send\n"
      "type Canvas/LoginPanel/Email @file:email.txt\n"
      "press 100 200\n"
      "release\n"
      "key Escape\n"
      "focus lost\n"
      "screenshot out.png\n"
      "dump state.json\n"
      "expect-scene MainMenu 10\n"
      "expect-active Canvas/Lives\n"
      "expect-text Canvas/Title \"Loading 46% # not a comment\" 2\n"
      "quit\r\n",
      dir / "run.script");
  // The text has 16 lines. The comment line and the blank line yield no action, which leaves 14.
  ASSERT_EQ(actions.size(), 14u);
  EXPECT_EQ(actions[0].kind, Kind::Wait);
  EXPECT_FLOAT_EQ(actions[0].seconds, 1.5f);
  EXPECT_EQ(actions[1].count, 3);
  EXPECT_EQ(actions[2].path, "Canvas/LoginPanel/Send");
  EXPECT_EQ(actions[2].line, 5);
  EXPECT_EQ(actions[3].textFile, dir / "email.txt") << "a file to type is named, read when the action runs";
  EXPECT_TRUE(actions[3].text.empty());
  EXPECT_EQ(actions[4].x, 100.0f);
  EXPECT_EQ(actions[4].y, 200.0f);
  // A release without coordinates leaves them empty instead of 0, which would be a real position.
  EXPECT_FALSE(actions[5].x.has_value());
  EXPECT_EQ(actions[6].text, "Escape");
  EXPECT_FALSE(actions[7].flag);
  EXPECT_EQ(actions[8].kind, Kind::Screenshot);
  EXPECT_EQ(actions[9].kind, Kind::Dump);
  EXPECT_FLOAT_EQ(actions[10].seconds, 10.0f);
  EXPECT_FLOAT_EQ(actions[11].seconds, ScriptParser::kDefaultExpectTimeout);
  EXPECT_EQ(actions[12].text, "Loading 46% # not a comment");
  EXPECT_FLOAT_EQ(actions[12].seconds, 2.0f);
  // The last line ends in a carriage return and a newline, so this also shows that the return does
  // not become part of the word.
  EXPECT_EQ(actions[13].kind, Kind::Quit);
}

TEST(ScriptParser, MalformedLinesAreRefusedNamingFileAndLine) {
  // 3000000000 does not fit a signed 32-bit int and must be refused, not wrapped. The words nan
  // and inf are refused although common number readers accept them.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"clik Button", "s.txt:1: unknown action \"clik\""},
      {"wait\n", "s.txt:1: usage: wait SECONDS"},
      {"\nwait soon", "s.txt:2: SECONDS is not a number: soon"},
      {"frames 2.5", "s.txt:1: N must be a whole number up to 1000000000"},
      {"frames 3000000000", "s.txt:1: N must be a whole number up to 1000000000"},
      {"wait nan", "s.txt:1: SECONDS is not a number: nan"},
      {"expect-scene Menu inf", "s.txt:1: timeout is not a number: inf"},
      {"press 10", "s.txt:1: give both X and Y, or neither"},
      {"focus away", "s.txt:1: usage: focus lost|gained"},
      {"expect-text A \"open", "s.txt:1: unterminated quoted text"},
      {"expect-scene Menu -1", "s.txt:1: timeout must not be negative"},
  };
  for (const auto& [text, message] : cases) {
    try {
      ScriptParser::parse(text, "s.txt");
      ADD_FAILURE() << "accepted: " << text;
    } catch (const ScriptError& error) {
      // The expected message is a std::string, so the texts are compared and not two pointers.
      EXPECT_EQ(error.what(), message);
    }
  }
}
