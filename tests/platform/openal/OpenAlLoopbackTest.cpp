/*
 * Plays generated tones through the OpenAL device and measures what comes out. Most tests use a
 * loopback device, which renders into memory when asked: playback time moves on only by the
 * seconds a test renders, so no sound card or waiting is needed. Pitch is judged by measured
 * frequency, and sound or silence by the root mean square of a stretch of samples. The last two
 * tests open an output device instead, or fall back to a silent one.
 */
#include "platform/openal/OpenAlAudioDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/services/Log.h"
#include "support/Signal.h"

namespace {

using petrun::engine::AudioClip;
using petrun::engine::VoiceSettings;
using petrun::platform::OpenAlAudioDevice;

constexpr int kRate = 44100;

// Makes a mono tone with a peak of 0.5, so its RMS is about 0.35. The tests' threshold of 0.1 for
// "sounding" lies well below that.
AudioClip sineClip(double frequency, double seconds) {
  std::vector<float> samples(static_cast<std::size_t>(seconds * kRate));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / kRate));
  }
  return AudioClip("sine", std::move(samples), kRate);
}

/// Renders a loopback device and keeps the left channel of what came out.
struct LoopbackFixture : ::testing::Test {
  void SetUp() override {
    device = OpenAlAudioDevice::openLoopback(kRate);
    ASSERT_NE(device, nullptr) << "OpenAL Soft offers ALC_SOFT_loopback";
  }

  std::vector<float> renderLeft(double seconds) {
    // Left and right samples alternate, so 0.1 s takes 4410 frames or 8820 floats, and the left
    // channel is at the even indices.
    std::vector<float> stereo(2 * static_cast<std::size_t>(seconds * kRate));
    device->renderLoopback(stereo);
    std::vector<float> left(stereo.size() / 2);
    for (std::size_t i = 0; i < left.size(); ++i) left[i] = stereo[2 * i];
    return left;
  }

  std::unique_ptr<OpenAlAudioDevice> device;
};

double measuredHz(const std::vector<float>& signal) { return petrun::test::measuredFrequency(signal, kRate); }

// Measures samples `from` up to but not including `to`; both must lie within the signal.
double rms(const std::vector<float>& signal, std::size_t from, std::size_t to) {
  return petrun::test::rms(std::span<const float>(signal).subspan(from, to - from));
}

struct PitchCase {
  float pitch;
  double expectedHz;
};

class LoopbackPitch : public LoopbackFixture, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(LoopbackPitch, ToneComesOutAtThePitchedFrequency) {
  AudioClip tone = sineClip(880.0, 1.0);
  auto voice = device->createVoice();
  // The settings are loop, pitch and gain, in that order. Pitch multiplies the frequency: 880 Hz
  // at 1.05 gives 924 Hz.
  device->play(voice, device->createBuffer(tone), {false, GetParam().pitch, 1.0f});
  std::vector<float> out = renderLeft(0.4);
  EXPECT_NEAR(measuredHz(out), GetParam().expectedHz, 2.0);
  // Makes sure there was a tone to measure, not just noise near silence.
  EXPECT_GT(rms(out, 0, out.size()), 0.1);
}

INSTANTIATE_TEST_SUITE_P(Pitches, LoopbackPitch,
                         ::testing::Values(PitchCase{1.0f, 880.0}, PitchCase{1.05f, 924.0}, PitchCase{0.5f, 440.0}));

TEST_F(LoopbackFixture, PitchChangedWhilePlayingReachesTheOutput) {
  auto voice = device->createVoice();
  device->play(voice, device->createBuffer(sineClip(880.0, 2.0)), {});
  renderLeft(0.1);
  device->apply(voice, {false, 0.7f, 1.0f});
  // Rendered and thrown away, so that the change of pitch is not part of the measurement.
  // Afterwards 880 Hz * 0.7 = 616 Hz is expected.
  renderLeft(0.05);
  EXPECT_NEAR(measuredHz(renderLeft(0.3)), 616.0, 2.0);
}

TEST_F(LoopbackFixture, LoopingClipKeepsSoundingAndAOneShotFallsSilent) {
  auto buffer = device->createBuffer(sineClip(440.0, 0.1));
  auto looping = device->createVoice();
  auto oneShot = device->createVoice();
  device->play(looping, buffer, {true, 1.0f, 1.0f});
  std::vector<float> loopOut = renderLeft(0.5);
  // The clip lasts 0.1 s, or 4410 samples, and 0.5 s was rendered, so this window is the fifth
  // pass.
  EXPECT_GT(rms(loopOut, loopOut.size() - 4410, loopOut.size()), 0.1) << "still sounding after five loops";
  EXPECT_TRUE(device->isPlaying(looping));
  device->stop(looping);

  device->play(oneShot, buffer, {false, 1.0f, 1.0f});
  std::vector<float> oneShotOut = renderLeft(0.5);
  // Both windows keep clear of the clip's end at sample 4410: the first stops at 4000 and the
  // second starts at 6000.
  EXPECT_GT(rms(oneShotOut, 0, 4000), 0.1);
  EXPECT_LT(rms(oneShotOut, 6000, oneShotOut.size()), 1e-4);
  EXPECT_FALSE(device->isPlaying(oneShot));
}

TEST_F(LoopbackFixture, ZeroGainPlaysSilently) {
  auto voice = device->createVoice();
  device->play(voice, device->createBuffer(sineClip(440.0, 1.0)), {false, 1.0f, 0.0f});
  std::vector<float> out = renderLeft(0.2);
  EXPECT_LT(rms(out, 0, out.size()), 1e-4);
  // A silent voice still counts as playing, so raising its gain later makes it heard without
  // another `play`.
  EXPECT_TRUE(device->isPlaying(voice));
  device->apply(voice, {false, 1.0f, 1.0f});
  out = renderLeft(0.2);
  // Skips the first 2000 samples, where the gain may still be rising.
  EXPECT_GT(rms(out, 2000, out.size()), 0.1);
}

TEST_F(LoopbackFixture, DestroyingAPlayingBufferStopsItsVoice) {
  auto voice = device->createVoice();
  auto buffer = device->createBuffer(sineClip(440.0, 1.0));
  device->play(voice, buffer, {true, 1.0f, 1.0f});
  // The voice was looping and would not have ended by itself, so the silence below comes from
  // destroying its buffer.
  device->destroyBuffer(buffer);
  EXPECT_FALSE(device->isPlaying(voice));
  std::vector<float> out = renderLeft(0.1);
  EXPECT_LT(rms(out, 0, out.size()), 1e-4);
}

TEST(OpenAlOutput, TheNullDriverOpensAsARealDevice) {
  const char* drivers = std::getenv("ALSOFT_DRIVERS");
  if (drivers == nullptr || std::string(drivers) != "null") GTEST_SKIP() << "needs ALSOFT_DRIVERS=null, as CTest sets it";
  auto device = OpenAlAudioDevice::open();
  ASSERT_NE(device, nullptr);
  EXPECT_FALSE(device->isLoopback());
  auto voice = device->createVoice();
  // The clip lasts 30 s, so it cannot run out before the checks below.
  device->play(voice, device->createBuffer(sineClip(440.0, 30.0)), {false, 1.05f, 0.5f});
  EXPECT_TRUE(device->isPlaying(voice));
  device->stop(voice);
  EXPECT_FALSE(device->isPlaying(voice));
}

TEST(OpenAlOutput, WithoutAnOutputDeviceTheGameRunsSilentAndSaysSo) {
  petrun::engine::Log log;
  std::vector<std::string> warnings;
  log.addSink([&](petrun::engine::LogLevel level, std::string_view line) {
    // Keeps warnings only, so other log lines do not upset the count below.
    if (level == petrun::engine::LogLevel::Warning) warnings.emplace_back(line);
  });
  auto device = OpenAlAudioDevice::openOrSilent(&log, "no such output device");
  ASSERT_NE(device, nullptr);
  // The fallback is a device of another class, so callers can use it without testing for null.
  EXPECT_EQ(dynamic_cast<OpenAlAudioDevice*>(device.get()), nullptr);
  ASSERT_EQ(warnings.size(), 1u);

  auto voice = device->createVoice();
  device->play(voice, device->createBuffer(sineClip(440.0, 30.0)), {});
  EXPECT_TRUE(device->isPlaying(voice)) << "the silent device still keeps the playing state";
}

}  // namespace
