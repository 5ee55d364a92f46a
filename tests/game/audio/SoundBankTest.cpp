/*
 * Checks the rendered sound bank as plain data: its slots and names, whether a second rendering
 * matches, the level and length of its clips, the seam of the music loops and the pitch of chosen
 * tones. The fixture renders one bank for a suite and hands it out const, so the tests do not
 * depend on their order. Levels and frequencies are measured by the helpers of support/Signal.h on
 * float samples. The last test instead folds the raw PCM of the whole bank into one number, which
 * ties the sound to its recipe version.
 */
#include "game/audio/SoundBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "support/Signal.h"

namespace {

using petrun::game::SoundBank;
using petrun::test::window;

/// Made once for the suite: every test only reads the clips.
class SoundBankTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { bank_ = new SoundBank(SoundBank::make()); }
  static void TearDownTestSuite() {
    delete bank_;
    bank_ = nullptr;
  }
  static const SoundBank& bank() { return *bank_; }

 private:
  static inline SoundBank* bank_ = nullptr;
};

// Effects come first, then tracks, each in slot order. The test that renders twice pairs clips by
// index and the digest depends on the order, so a new order here changes the digest although no
// sound has changed.
std::vector<SoundBank::Clip> allClips(const SoundBank& bank) {
  std::vector<SoundBank::Clip> clips = bank.effects();
  clips.insert(clips.end(), bank.music().begin(), bank.music().end());
  return clips;
}

TEST_F(SoundBankTest, HasEveryEffectSlotAndTrackUnderItsOwnName) {
  ASSERT_EQ(bank().effects().size(), 25u);
  ASSERT_EQ(bank().music().size(), 7u);
  std::set<std::string> names;
  for (const auto& clip : allClips(bank())) names.insert(clip->name());
  // 25 effects and 7 tracks; the set drops duplicates, so one name used twice would leave 31.
  EXPECT_EQ(names.size(), 32u);
  EXPECT_EQ(bank().effects()[1]->name(), "collect");
  EXPECT_EQ(bank().effects()[24]->name(), "new-score");
  EXPECT_EQ(bank().music()[6]->name(), "music-menu");
}

TEST_F(SoundBankTest, MakingItAgainGivesTheSameSamples) {
  SoundBank again = SoundBank::make();
  auto first = allClips(bank());
  auto second = allClips(again);
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i]->pcm(), second[i]->pcm()) << first[i]->name();
  }
}

TEST_F(SoundBankTest, EveryClipIsAudibleAndNoneClips) {
  for (const auto& clip : allClips(bank())) {
    const std::vector<float> s = clip->samples();
    EXPECT_GT(petrun::test::rms(s), 0.05) << clip->name();
    EXPECT_GE(petrun::test::peak(s), 0.45f) << clip->name();
    EXPECT_LT(petrun::test::peak(s), 0.9f) << clip->name() << " leaves headroom below full scale";
  }
}

TEST_F(SoundBankTest, EffectsAreShortAndEndInSilence) {
  for (const auto& clip : bank().effects()) {
    EXPECT_GT(clip->duration(), 0.01) << clip->name();
    EXPECT_LT(clip->duration(), 1.5) << clip->name();
    EXPECT_LT(std::fabs(clip->samples().back()), 0.01f) << clip->name() << " ends without a click";
  }
}

TEST_F(SoundBankTest, MusicLoopsLastSixteenToThirtyTwoSecondsAndJoinWithoutAJump) {
  for (const auto& track : bank().music()) {
    EXPECT_GE(track->duration(), 16.0) << track->name();
    EXPECT_LE(track->duration(), 32.0) << track->name();
    const std::vector<float> s = track->samples();
    // Read as one circle, the curvature across the seam must look like the curvature around
    // it: a note cut off at the end or missing its start would bend the wave far more.
    auto at = [&](long i) { return s[static_cast<std::size_t>((i + static_cast<long>(s.size())) % static_cast<long>(s.size()))]; };
    // The second difference, zero on a straight line and large at a kink. bend(0) reads the last,
    // first and second samples, bend(-1) the last two and the first, so these two cross the seam.
    auto bend = [&](long i) { return std::fabs(at(i - 1) - 2.0f * at(i) + at(i + 1)); };
    float largestNearby = 0.0f;
    // Starting at 2 keeps both measurements that cross the seam out of the yardstick; otherwise a
    // jump would raise the limit it is tested against.
    for (long i = 2; i < 512; ++i) largestNearby = std::max({largestNearby, bend(i), bend(-i)});
    EXPECT_LE(std::max(bend(0), bend(-1)), largestNearby) << track->name();
    EXPECT_GT(petrun::test::rms(window(s, track->sampleRate(), track->duration() - 2.0, 2.0)), 0.03)
        << track->name() << " is still playing at the loop end";
  }
}

struct PitchCase {
  int slot;
  double fromSeconds;
  double seconds;
  double hz;
};

// A suite of its own, so the inherited SetUpTestSuite renders the bank once more for it.
class SoundBankPitch : public SoundBankTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(SoundBankPitch, ToneClipsHaveTheirIntendedPitch) {
  const auto& clip = *bank().effects()[static_cast<std::size_t>(GetParam().slot)];
  const std::vector<float> samples = clip.samples();
  auto part = window(samples, clip.sampleRate(), GetParam().fromSeconds, GetParam().seconds);
  EXPECT_NEAR(petrun::test::measuredFrequency(part, clip.sampleRate()), GetParam().hz, GetParam().hz * 0.015)
      << clip.name() << " within a quarter of a semitone";
}

// The window must lie inside one steady note: collect is measured from 0.14 s, on its second note,
// and slot 21 is listed twice because its two buzzes follow each other.
INSTANTIATE_TEST_SUITE_P(Slots, SoundBankPitch,
                         ::testing::Values(PitchCase{0, 0.005, 0.04, 660.0},     // blip
                                           PitchCase{1, 0.14, 0.1, 1318.5},      // collect: E6 after B5
                                           PitchCase{23, 0.01, 0.3, 1568.0},     // chime: G6
                                           PitchCase{21, 0.02, 0.1, 311.0},      // false: high buzz
                                           PitchCase{21, 0.2, 0.2, 207.0}));     // false: low buzz

// The bank kept in the data folder is only made again when SoundBank::kRecipeVersion changes: a
// change to what is rendered must come with a new version (and a new digest here).
TEST_F(SoundBankTest, WhatIsRenderedIsTheRecipeVersionsOwn) {
  std::uint64_t digest = 14695981039346656037ull;
  for (const auto& clip : allClips(bank())) {
    for (std::int16_t sample : clip->pcm()) {
      // The cast keeps a negative sample to 16 bits: -1 enters as 0xffff, where plain sign
      // extension would flip the upper 48 bits too. The multiplication wraps modulo 2^64, which
      // unsigned arithmetic defines.
      digest = (digest ^ static_cast<std::uint16_t>(sample)) * 1099511628211ull;
    }
  }
  EXPECT_EQ(SoundBank::kRecipeVersion, 1u);
  EXPECT_EQ(digest, 0x81c1c37411d5b33full) << "raise SoundBank::kRecipeVersion and record the new digest";
}

}  // namespace
