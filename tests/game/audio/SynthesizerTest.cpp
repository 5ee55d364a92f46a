/*
 * Renders tones, noise and echoes into sample buffers and measures the result: frequency, peak
 * level, length and single samples. A synthesizer built with a rate and a seed is a one-shot whose
 * buffer grows with what is added; with a length in seconds between the two it is a loop of fixed
 * size, and sound that runs past the end continues at the start. The loop tests rely on that
 * difference, with a one-shot or simple arithmetic giving the expected values.
 */
#include "game/audio/Synthesizer.h"

#include <gtest/gtest.h>

#include "support/Signal.h"

namespace {

using petrun::game::FilterMode;
using petrun::game::Synthesizer;
using petrun::game::ToneDef;
using petrun::game::Waveform;
using petrun::test::measuredFrequency;
using petrun::test::window;

constexpr int kRate = 44100;

struct WaveCase {
  Waveform wave;
  float hz;
};

class SynthesizerWave : public ::testing::TestWithParam<WaveCase> {};

TEST_P(SynthesizerWave, ToneSoundsAtItsFrequencyAndStaysInRange) {
  Synthesizer synth(kRate, 1);
  // With a sustain of 1 the level stays flat after the attack, so the window from 0.05 to 0.45 s
  // holds a steady wave to measure.
  synth.tone({.wave = GetParam().wave, .seconds = 0.5f, .startHz = GetParam().hz, .gain = 0.8f,
              .envelope = {.attack = 0.001f, .decay = 1.0f, .sustain = 1.0f, .release = 0.01f}});
  EXPECT_NEAR(measuredFrequency(window(synth.samples(), kRate, 0.05, 0.4), kRate), GetParam().hz, 0.5);
  EXPECT_LE(petrun::test::peak(synth.samples()), 0.8f * 1.1f);
  // The release comes on top of the note's length: 0.5 s and 0.01 s make 0.51 s, or 22491 samples.
  EXPECT_NEAR(synth.samples().size(), 0.51 * kRate, 2);
}

INSTANTIATE_TEST_SUITE_P(Waves, SynthesizerWave,
                         ::testing::Values(WaveCase{Waveform::Sine, 440.0f}, WaveCase{Waveform::Triangle, 523.25f},
                                           WaveCase{Waveform::Square, 311.0f}, WaveCase{Waveform::Saw, 1318.5f}));

TEST(Synthesizer, GlideEndsOnItsTargetAndEnvelopeFadesOut) {
  Synthesizer synth(kRate, 1);
  synth.tone({.seconds = 0.4f, .startHz = 300.0f, .endHz = 900.0f, .gain = 0.5f,
              .envelope = {.attack = 0.001f, .decay = 1.0f, .sustain = 1.0f, .release = 0.1f}});
  // The pitch is already moving here: a straight climb from 300 to 900 Hz in 0.4 s covers 30 Hz in
  // the first 20 ms, hence the wide tolerance.
  EXPECT_NEAR(measuredFrequency(window(synth.samples(), kRate, 0.0, 0.02), kRate), 310.0, 15.0);
  EXPECT_NEAR(measuredFrequency(window(synth.samples(), kRate, 0.4, 0.05), kRate), 900.0, 5.0);
  // The release runs from 0.4 to 0.5 s. At 0.495 s a straight fade has 5 percent left, 0.5 * 0.05
  // = 0.025, just under the limit.
  EXPECT_LT(petrun::test::peak(window(synth.samples(), kRate, 0.495, 0.01)), 0.03f) << "released to silence";
}

TEST(Synthesizer, SameSeedGivesTheSameNoiseAndAnotherSeedDoesNot) {
  auto render = [](std::uint32_t seed) {
    Synthesizer synth(kRate, seed);
    synth.noise({.seconds = 0.1f, .envelope = {}, .mode = FilterMode::Bandpass, .startHz = 800.0f, .endHz = 3000.0f});
    return synth.samples();
  };
  EXPECT_EQ(render(7), render(7));
  EXPECT_NE(render(7), render(8));
  EXPECT_GT(petrun::test::rms(render(7)), 0.01);
}

TEST(Synthesizer, NoteCrossingTheLoopEndContinuesAtItsStart) {
  const ToneDef note{.wave = Waveform::Saw, .at = 0.9f, .seconds = 0.3f, .startHz = 220.0f, .gain = 0.5f,
                     .envelope = {.attack = 0.01f, .decay = 0.2f, .sustain = 0.5f, .release = 0.1f},
                     .lowpassHz = 2000.0f};
  Synthesizer loop(kRate, 1.0f, 1);
  loop.tone(note);
  Synthesizer oneShot(kRate, 1);
  oneShot.tone(note);

  const std::vector<float>& wrapped = loop.samples();
  const std::vector<float>& straight = oneShot.samples();
  ASSERT_EQ(wrapped.size(), static_cast<std::size_t>(kRate));
  ASSERT_GT(straight.size(), wrapped.size());
  for (std::size_t i = 0; i < wrapped.size(); ++i) {
    // The note lasts from 0.9 to 1.3 s with its release, 57330 samples in the one-shot. The 13230
    // samples beyond 1 s are added to the loop's start, so loop sample 0 is one-shot sample 0 plus
    // sample 44100.
    float expected = straight[i] + (i + wrapped.size() < straight.size() ? straight[i + wrapped.size()] : 0.0f);
    ASSERT_FLOAT_EQ(wrapped[i], expected) << "sample " << i;
  }
}

TEST(Synthesizer, EchoOnALoopRepeatsAcrossTheSeam) {
  Synthesizer synth(kRate, 1.0f, 1);
  synth.tone({.at = 0.8f, .seconds = 0.02f, .startHz = 1000.0f, .gain = 0.5f, .envelope = {.attack = 0.001f, .release = 0.005f}});
  synth.echo(0.3f, 0.5f, 0.5f);
  // The window opens 10 ms early and lasts 40 ms, which covers the whole 25 ms note, release
  // included.
  auto peakAt = [&](double seconds) { return petrun::test::peak(window(synth.samples(), kRate, seconds - 0.01, 0.04)); };
  EXPECT_NEAR(peakAt(0.1), 0.25f, 0.01f) << "the first repeat of a note at 0.8 s lands at 0.1 s of the next pass";
  EXPECT_NEAR(peakAt(0.4), 0.125f, 0.01f) << "the second one 0.3 s later at half the level";
  // This window, 0.24 to 0.28 s, lies between the two repeats, so it must be almost silent.
  EXPECT_LT(peakAt(0.25), 1e-3f);
}

TEST(Synthesizer, EchoOnAOneShotGrowsItUntilTheRepeatsFadeOut) {
  Synthesizer synth(kRate, 1);
  synth.tone({.seconds = 0.02f, .startHz = 1000.0f, .gain = 0.5f, .envelope = {.attack = 0.001f, .release = 0.005f}});
  synth.echo(0.1f, 0.5f, 0.5f);
  auto peakAt = [&](double seconds) { return petrun::test::peak(window(synth.samples(), kRate, seconds - 0.01, 0.04)); };
  EXPECT_NEAR(peakAt(0.1), 0.25f, 0.01f);
  EXPECT_NEAR(peakAt(0.2), 0.125f, 0.01f);
  const double seconds = static_cast<double>(synth.samples().size()) / kRate;
  // Each repeat is half as loud as the one before, about 6 dB less, so falling by 60 dB takes ten
  // repeats of 0.1 s, about one second.
  EXPECT_GT(seconds, 0.9) << "room for the repeats down to about -60 dB";
  EXPECT_LT(petrun::test::peak(window(synth.samples(), kRate, seconds - 0.1, 0.1)), 0.001f);
}

TEST(Synthesizer, NormalizeSetsThePeakAndLeavesSilenceAlone) {
  Synthesizer synth(kRate, 1);
  synth.tone({.seconds = 0.1f, .gain = 3.0f, .envelope = {}});
  synth.normalize(0.7f);
  EXPECT_FLOAT_EQ(petrun::test::peak(synth.samples()), 0.7f);

  Synthesizer silent(kRate, 1.0f, 1);
  // The peak is zero here, so a scale factor of target divided by peak would not be finite.
  silent.normalize(0.7f);
  EXPECT_EQ(petrun::test::peak(silent.samples()), 0.0f);
}

}  // namespace
