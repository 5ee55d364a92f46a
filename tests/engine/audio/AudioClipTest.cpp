#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using petrun::engine::AudioClip;

// Float samples are rounded to the nearest 16-bit value, what lies outside -1..1 is held at full
// scale, and reading them back as floats gives each 16-bit value over full scale.
TEST(AudioClipTest, HoldsFloatSamplesAsRoundedClampedSixteenBitValues) {
  const AudioClip clip("tone", std::vector<float>{0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.5f, -2.0f, 1.0f / 32767.0f * 0.4f}, 8000);
  EXPECT_EQ(clip.pcm(), (std::vector<std::int16_t>{0, 16384, -16384, 32767, -32767, 32767, -32767, 0}));
  const std::vector<float> back = clip.samples();
  ASSERT_EQ(back.size(), 8u);
  EXPECT_FLOAT_EQ(back[1], 16384.0f / 32767.0f);
  EXPECT_FLOAT_EQ(back[5], 1.0f);
  EXPECT_FLOAT_EQ(back[6], -1.0f);
  EXPECT_DOUBLE_EQ(clip.duration(), 8.0 / 8000.0);
}

TEST(AudioClipTest, RefusesASampleRateBelowOne) {
  EXPECT_THROW(AudioClip("x", std::vector<std::int16_t>{1}, 0), std::invalid_argument);
}

}  // namespace
