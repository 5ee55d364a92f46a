#include "game/audio/SoundBankCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>

#include "engine/services/FileIO.h"
#include "engine/services/Log.h"
#include "support/TempDir.h"

namespace petrun::game {
namespace {

/// A bank of the game's shape (every slot and track) with a few samples per clip.
SoundBank smallBank() {
  const auto clip = [](const std::string& name, float step) {
    std::vector<float> samples;
    for (int i = 0; i < 40; ++i) samples.push_back(std::sin(step * static_cast<float>(i)) * 0.8f);
    samples.push_back(1.5f);  // out of range: stored as full scale, as the device plays it
    return std::make_shared<const engine::AudioClip>(name, std::move(samples), SoundBank::kSampleRate);
  };
  std::vector<SoundBank::Clip> effects;
  std::vector<SoundBank::Clip> music;
  for (int i = 0; i < SoundBank::kEffectCount; ++i) effects.push_back(clip("effect-" + std::to_string(i), 0.1f * static_cast<float>(i + 1)));
  for (int i = 0; i < SoundBank::kTrackCount; ++i) music.push_back(clip("music-" + std::to_string(i), 0.05f * static_cast<float>(i + 1)));
  return SoundBank(std::move(effects), std::move(music));
}

class SoundBankCacheTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::filesystem::path file = dir.path() / SoundBankCache::kFileName;
};

TEST_F(SoundBankCacheTest, ReadsBackEveryClipAsTheDevicePlaysIt) {
  const SoundBank bank = smallBank();
  ASSERT_TRUE(SoundBankCache::write(file, bank));
  std::string reason;
  const std::optional<SoundBank> read = SoundBankCache::read(file, &reason);
  ASSERT_TRUE(read) << reason;
  ASSERT_EQ(read->effects().size(), bank.effects().size());
  ASSERT_EQ(read->music().size(), bank.music().size());
  for (std::size_t i = 0; i < bank.music().size(); ++i) {
    const engine::AudioClip& want = *bank.music()[i];
    const engine::AudioClip& got = *read->music()[i];
    EXPECT_EQ(got.name(), want.name());
    EXPECT_EQ(got.sampleRate(), want.sampleRate());
    EXPECT_EQ(got.pcm(), want.pcm());
  }
  EXPECT_EQ(read->effects()[24]->name(), "effect-24");
}

// Every way a kept file can be wrong is caught before a sample is played.
TEST_F(SoundBankCacheTest, RefusesDamagedShortForeignAndStaleFiles) {
  const std::string good = SoundBankCache::encode(smallBank());
  struct Case {
    const char* what;
    std::function<std::string()> content;
    const char* reason;
  };
  const Case cases[] = {
      {"one sample changed", [&] { std::string s = good; s[s.size() / 2] ^= 0x01; return s; }, "damaged"},
      {"cut short", [&] { return good.substr(0, good.size() - 100); }, "damaged"},
      {"checksum only", [&] { return good.substr(good.size() - 8); }, "not a sound bank"},
      {"empty", [] { return std::string(); }, "not a sound bank"},
      {"another file", [] { return std::string("{\"coins\": 12}\n"); }, "not a sound bank"},
      {"another recipe", [] { return SoundBankCache::encode(smallBank(), SoundBank::recipeKey() + 1); }, "made from another recipe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::writeFileAtomically(file, c.content());
    std::string reason;
    EXPECT_FALSE(SoundBankCache::read(file, &reason));
    EXPECT_EQ(reason, c.reason);
  }
  std::string reason;
  EXPECT_FALSE(SoundBankCache::read(dir.path() / "none.bin", &reason));
  EXPECT_EQ(reason, "missing");
}

// A damaged file is replaced by a fresh bank on the next start, which the start after reads.
TEST_F(SoundBankCacheTest, ADamagedFileIsMadeAgainAndWrittenBack) {
  const std::string good = SoundBankCache::encode(smallBank());
  engine::writeFileAtomically(file, good.substr(0, good.size() / 2));
  engine::Log log;
  std::vector<std::string> lines;
  log.addSink([&](engine::LogLevel, std::string_view text) { lines.emplace_back(text); });
  const SoundBank made = SoundBankCache::loadOrMake(file, &log);
  EXPECT_EQ(made.music()[6]->name(), "music-menu");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("damaged"), std::string::npos) << lines[0];

  std::string reason;
  const std::optional<SoundBank> kept = SoundBankCache::read(file, &reason);
  ASSERT_TRUE(kept) << reason;
  EXPECT_EQ(kept->music()[6]->pcm().size(), made.music()[6]->pcm().size());
}

}  // namespace
}  // namespace petrun::game
