#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "protocol/RunLimits.h"

namespace petrun::protocol {
namespace {

using Files = std::map<std::string, std::string, std::less<>>;

RunLimitsReader::ReadFile from(const Files& files) {
  return [&files](std::string_view name) -> std::optional<std::string> {
    const auto found = files.find(name);
    if (found == files.end()) return std::nullopt;
    return found->second;
  };
}

const char* kSpeeds = R"("speeds": {"initial": 10, "upgradeSteps": [1, 3, 2, 1], "upgradeStopsAt": 20, "snail": 10})";

Files twoEnvironments() {
  return {{"track", std::string("{") + kSpeeds +
                        R"(, "platformWidth": 200, "environments": ["a", "b"], "start": {"coins": [{"count": 10}]}})"},
          {"a", R"({"platforms": [{"chunks": [{"coins": [{"count": 30}, {"count": 10}]}, {}]}], "merge": {}})"},
          {"b", R"({"platforms": [{"chunks": [{"coins": [{"count": 5}]}]}], "merge": {"coins": [{"count": 44}]}})"}};
}

TEST(RunSpeeds, StepsFollowTheEnvironmentChangesAndTheTopAddsTheLargestStep) {
  RunSpeeds speeds;
  EXPECT_EQ(speeds.upgradeStep(0), 1);
  EXPECT_EQ(speeds.upgradeStep(1), 3);
  EXPECT_EQ(speeds.upgradeStep(2), 2);
  EXPECT_EQ(speeds.upgradeStep(3), 1);
  EXPECT_EQ(speeds.upgradeStep(40), 1);
  EXPECT_EQ(speeds.top(), 22);
  speeds.upgradeSteps = {0};
  EXPECT_EQ(speeds.top(), speeds.initial);
}

TEST(RunLimits, TopSpeedAndDensestLayoutOverEveryPlatformAndMerge) {
  const Files files = twoEnvironments();
  const RunLimitsRead read = RunLimitsReader::read(from(files));
  ASSERT_TRUE(read.limits) << read.error;
  EXPECT_DOUBLE_EQ(read.limits->topSpeed, 22.0);
  // The merge of "b" holds 44 coins, more than the 40 of a's first chunk.
  EXPECT_DOUBLE_EQ(read.limits->densestCoinRate, 44.0 / 200.0 * 22.0);
}

TEST(RunLimits, ErrorsNameTheFileAndTheField) {
  struct Case {
    std::string file;
    std::string text;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"track", R"({"platformWidth": 200, "environments": [], "start": {}})", "levels/track.json: speeds: is missing"},
      {"track", R"({"speeds": {"initial": 10, "upgradeSteps": [1, "x"], "upgradeStopsAt": 20, "snail": 10}})",
       "levels/track.json: speeds.upgradeSteps[1]: must be a whole number between 0 and 50"},
      {"track", R"({"speeds": {"initial": 0, "upgradeSteps": [1], "upgradeStopsAt": 20, "snail": 10}})",
       "levels/track.json: speeds.initial: must be a whole number between 1 and 200"},
      {"b", R"({"platforms": [{"chunks": [{"coins": [{"count": 1.5}]}]}], "merge": {}})",
       "levels/b.json: platforms[0].chunks[0].coins[0].count: must be a whole number"},
      {"b", "{", "levels/b.json: (file): is not valid JSON"},
  };
  for (const Case& c : cases) {
    Files files = twoEnvironments();
    files[c.file] = c.text;
    const RunLimitsRead read = RunLimitsReader::read(from(files));
    EXPECT_FALSE(read.limits) << c.text;
    EXPECT_EQ(read.error, c.error) << c.text;
  }
  Files missing = twoEnvironments();
  missing.erase("a");
  EXPECT_EQ(RunLimitsReader::read(from(missing)).error, "levels/a.json: cannot be read");
}

// The shipped levels: what the service's earnings limit is made of.
TEST(RunLimits, ShippedLevelsReadWithTheirTopSpeed) {
  const auto readFile = [](std::string_view name) -> std::optional<std::string> {
    std::ifstream in(std::filesystem::path(PETRUN_RESOURCE_DIR) / "levels" / (std::string(name) + ".json"));
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  };
  const RunLimitsRead read = RunLimitsReader::read(readFile);
  ASSERT_TRUE(read.limits) << read.error;
  EXPECT_DOUBLE_EQ(read.limits->topSpeed, 22.0);
  EXPECT_GT(read.limits->densestCoinRate, 1.0);
}

}  // namespace
}  // namespace petrun::protocol
