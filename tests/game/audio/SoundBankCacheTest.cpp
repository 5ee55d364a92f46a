/*
 * Writes sound banks to a temporary file and reads them back, checking that intact files return
 * the same clips and that others are refused with the right reason. Most tests go through encode()
 * or write(); encodeInOrder() puts a file together from a header and single clips, to try orders
 * and combinations that a normal write does not give.
 */
#include "game/audio/SoundBankCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/services/FileIO.h"
#include "support/TempDir.h"
#include "SmallBank.h"

namespace petrun::game {
namespace {

using test::smallBank;

/// The bank's file with its clips in the order of `ids` (effect slots, then the effect count plus a track).
std::string encodeInOrder(const SoundBank& bank, const std::vector<std::uint32_t>& ids) {
  // A header followed by the clips is a complete file; nothing has to be added after the last
  // clip.
  std::string out = SoundBankCache::encodeHeader(SoundBank::recipeKey(), SoundBank::kEffectCount, SoundBank::kTrackCount);
  for (std::uint32_t id : ids) {
    // Ids below the effect count are effect slots, and the rest index the music after subtracting
    // that count.
    out += SoundBankCache::encodeClip(id, id < SoundBank::kEffectCount ? *bank.effects()[id] : *bank.music()[id - SoundBank::kEffectCount]);
  }
  return out;
}

std::vector<std::uint32_t> everyId() {
  std::vector<std::uint32_t> ids(SoundBank::kEffectCount + SoundBank::kTrackCount);
  for (std::uint32_t i = 0; i < ids.size(); ++i) ids[i] = i;
  return ids;
}

// The path is built from the temporary folder, so `dir` has to be declared first.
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
    // Compares the device's samples, not the floats the clip was made from, since each clip ends
    // with an out-of-range 1.5 that is stored as full scale.
    EXPECT_EQ(got.pcm(), want.pcm());
  }
  EXPECT_EQ(read->effects()[24]->name(), SoundBank::effectName(24));
  EXPECT_EQ(read->effects()[24]->pcm(), bank.effects()[24]->pcm());
}

// The first start writes clips in the order it makes them; any order reads back by id.
TEST_F(SoundBankCacheTest, ReadsClipsInAnyOrder) {
  const SoundBank bank = smallBank();
  std::vector<std::uint32_t> ids = everyId();
  // Reversed, all the music comes before the effects.
  std::reverse(ids.begin(), ids.end());
  engine::writeFileAtomically(file, encodeInOrder(bank, ids));
  std::string reason;
  const std::optional<SoundBank> read = SoundBankCache::read(file, &reason);
  ASSERT_TRUE(read) << reason;
  for (int i = 0; i < SoundBank::kEffectCount; ++i) EXPECT_EQ(read->effects()[i]->pcm(), bank.effects()[i]->pcm()) << i;
  for (int i = 0; i < SoundBank::kTrackCount; ++i) EXPECT_EQ(read->music()[i]->name(), bank.music()[i]->name()) << i;
}

// Every way a kept file can be wrong is caught before a sample is played.
TEST_F(SoundBankCacheTest, RefusesDamagedShortForeignAndStaleFiles) {
  const std::string good = SoundBankCache::encode(smallBank());
  struct Case {
    const char* what;
    std::function<std::string()> content;
    const char* reason;
  };
  // Content without a recognisable header is "not a sound bank"; a file that has one but fails a
  // later check is "damaged". With a clip twice, each clip is sound and the count is right, but
  // slot 1 is never filled. The last case is intact and differs only in its recipe key.
  const Case cases[] = {
      {"one sample changed", [&] { std::string s = good; s[s.size() / 2] ^= 0x01; return s; }, "damaged"},
      {"cut short", [&] { return good.substr(0, good.size() - 100); }, "damaged"},
      {"checksum only", [&] { return good.substr(good.size() - 8); }, "not a sound bank"},
      {"empty", [] { return std::string(); }, "not a sound bank"},
      {"another file", [] { return std::string("{\"coins\": 12}\n"); }, "not a sound bank"},
      {"a byte past the end", [&] { return good + '\0'; }, "damaged"},
      {"header changed", [&] { std::string s = good; s[21] ^= 0x01; return s; }, "damaged"},
      {"a clip twice, another missing", [&] { auto ids = everyId(); ids[1] = 0; return encodeInOrder(smallBank(), ids); }, "damaged"},
      {"another recipe", [] { return SoundBankCache::encode(smallBank(), SoundBank::recipeKey() + 1); }, "made from another recipe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::writeFileAtomically(file, c.content());
    std::string reason;
    EXPECT_FALSE(SoundBankCache::read(file, &reason));
    EXPECT_EQ(reason, c.reason);
  }
  // A file that does not exist has a reason of its own, unlike the empty one above.
  std::string reason;
  EXPECT_FALSE(SoundBankCache::read(dir.path() / "none.bin", &reason));
  EXPECT_EQ(reason, "missing");
}

}  // namespace
}  // namespace petrun::game
