#include <gtest/gtest.h>

#include "engine/services/FileIO.h"
#include "support/ProcessRun.h"
#include "support/TempDir.h"

using petrun::engine::readTextFile;
using petrun::test::runProcess;

TEST(AppRun, HeadlessRunLoadsTheProfileRunsTheFramesAndExitsCleanly) {
  petrun::test::TempDir dir;
  const auto log = dir / "petrun.log";
  const auto result = runProcess({PETRUN_BINARY, "--headless", "--data-dir", (dir / "data").string(), "--max-frames",
                                  "20", "--log-file", log.string()});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  const auto profile = readTextFile(dir / "data" / "PlayerData.JSON");
  ASSERT_TRUE(profile.has_value()) << "a first start writes the default profile";
  EXPECT_NE(readTextFile(log).value_or("").find("playerJSON: " + *profile), std::string::npos);
}

TEST(AppRun, BadCommandLinesAndSettingsAreRefusedWithAMessage) {
  petrun::test::TempDir dir;
  petrun::engine::writeFileAtomically(dir / "bad.json", R"({"baseURLgs":"https://x/"})");
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--window", "big"}, "expected WIDTHxHEIGHT"},
      {{"--scene", "Nowhere"}, "Nowhere"},
      {{"--config", (dir / "bad.json").string()}, "unknown setting \"baseURLgs\""},
  };
  for (const auto& [arguments, message] : cases) {
    std::vector<std::string> command = {PETRUN_BINARY, "--headless", "--data-dir", (dir / "data").string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const auto result = runProcess(command);
    EXPECT_NE(result.exitCode, 0) << arguments.front();
    EXPECT_NE(result.output.find(message), std::string::npos) << result.output;
  }
}
