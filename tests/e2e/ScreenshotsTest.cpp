// The picture script keeps up with the game: every journey of scripts/screenshots.d/ still plays
// through against its throwaway service with no label too narrow for its text on any screen it
// passes, and every picture it takes is written, drawn (not one flat colour) and described in
// docs/screenshots.md, which shows (and docs/screenshots/ holds) no picture the script no longer takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/services/FileIO.h"
#include "support/ProcessRun.h"
#include "support/RgbaImage.h"
#include "support/TempDir.h"

namespace {
const std::filesystem::path kSource = PETRUN_SOURCE_DIR;

/// The pictures the journeys take, by file name, in the order they are taken.
std::vector<std::string> picturesTaken() {
  std::vector<std::filesystem::path> journeys;
  for (const auto& entry : std::filesystem::directory_iterator(kSource / "scripts" / "screenshots.d")) {
    if (entry.path().extension() == ".script") journeys.push_back(entry.path());
  }
  std::sort(journeys.begin(), journeys.end());
  static const std::regex shot(R"(^screenshot @OUT@/([A-Za-z0-9_-]+\.png)\s*$)");
  std::vector<std::string> pictures;
  for (const auto& journey : journeys) {
    std::ifstream in(journey);
    std::smatch match;
    for (std::string line; std::getline(in, line);) {
      if (std::regex_match(line, match, shot)) pictures.push_back(match[1]);
    }
  }
  return pictures;
}

/// Distinct colours among every 7th pixel of every 7th row: a blank frame has one, a drawn scene hundreds.
size_t sampledColours(const petrun::test::RgbaImage& image) {
  std::set<uint32_t> colours;
  for (int y = 0; y < image.height(); y += 7) {
    for (int x = 0; x < image.width(); x += 7) {
      const auto p = image.at(x, y);
      colours.insert(static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]));
    }
  }
  return colours.size();
}

TEST(Screenshots, EveryJourneyPlaysAndEveryPictureIsWrittenDrawnAndDescribed) {
  const std::vector<std::string> pictures = picturesTaken();
  ASSERT_FALSE(pictures.empty());
  petrun::test::TempDir dir;
  const auto out = dir / "shots";
  const auto result = petrun::test::runProcess({"env", "PETRUN_BUILD_DIR=" PETRUN_BUILD_DIR,
                                                (kSource / "scripts" / "screenshots").string(), "--no-build",
                                                "--window", "640x360", out.string()});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(result.output.find("Text wider than its box"), std::string::npos) << result.output;

  const std::string doc = petrun::engine::readTextFile(kSource / "docs" / "screenshots.md").value_or("");
  std::set<std::string> taken;
  for (const auto& name : pictures) {
    EXPECT_TRUE(taken.insert(name).second) << name << " is taken by two steps";
    const petrun::test::RgbaImage image(out / name);
    ASSERT_TRUE(image.valid()) << name << " was not written";
    EXPECT_EQ(image.width(), 640) << name;
    EXPECT_EQ(image.height(), 360) << name;
    EXPECT_GT(sampledColours(image), 40u) << name << " looks blank";
    EXPECT_NE(doc.find("(screenshots/" + name + ")"), std::string::npos) << name << " is not shown in docs/screenshots.md";
  }
  // The browser journey (tests/web) takes the web-*.png pictures.
  const auto takenInTheBrowser = [](const std::string& file) { return file.starts_with("web-"); };
  for (const auto& entry : std::filesystem::directory_iterator(kSource / "docs" / "screenshots")) {
    const std::string file = entry.path().filename().string();
    if (takenInTheBrowser(file)) continue;
    EXPECT_EQ(taken.count(file), 1u) << "docs/screenshots/" << file << " is a picture no journey takes any more";
  }
  static const std::regex shown(R"(\(screenshots/([A-Za-z0-9_-]+\.png)\))");
  for (auto it = std::sregex_iterator(doc.begin(), doc.end(), shown); it != std::sregex_iterator(); ++it) {
    if (takenInTheBrowser((*it)[1])) continue;
    EXPECT_EQ(taken.count((*it)[1]), 1u) << (*it)[1] << " is shown in docs/screenshots.md but no journey takes it";
  }
}

}  // namespace
