/*
 * Checks when the null device says a voice is playing, which it works out from elapsed time, pitch
 * and looping without real sound. The tests set the clock by hand, so ends can be probed exactly.
 * The settings are written in the order loop, pitch, gain.
 */
#include "engine/audio/NullAudioDevice.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"

namespace {

using petrun::engine::AudioClip;
using petrun::engine::NullAudioDevice;
using petrun::engine::VoiceSettings;

/// A null device on a clock the test sets by hand, with one voice and a one-second clip.
struct NullDeviceFixture : ::testing::Test {
  double now = 0.0;
  // The lambda reads now at each call, so assigning to now moves the device's time.
  NullAudioDevice device{[this] { return now; }};
  AudioClip oneSecond{"one-second", std::vector<float>(1000, 0.5f), 1000};
  // Members are initialised in declaration order, so the device and the clip must stay above this
  // line.
  petrun::engine::AudioBufferId buffer = device.createBuffer(oneSecond);
  petrun::engine::AudioVoiceId voice = device.createVoice();
};

struct PlayCase {
  VoiceSettings settings;
  double stillPlayingAt;
  double stoppedAt;
};

class NullDeviceEnd : public NullDeviceFixture, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(NullDeviceEnd, ANonLoopingClipEndsAfterItsDurationOverPitch) {
  const PlayCase& c = GetParam();
  device.play(voice, buffer, c.settings);
  now = c.stillPlayingAt;
  EXPECT_TRUE(device.isPlaying(voice));
  // The end itself counts as stopped: at pitch 2 the clip lasts 1 / 2 = 0.5 s, so it plays at 0.49
  // and not at 0.5.
  now = c.stoppedAt;
  EXPECT_FALSE(device.isPlaying(voice));
}

// The last case has gain 0 and still runs its full 1 / 0.5 = 2 s, so silence does not shorten a
// voice.
INSTANTIATE_TEST_SUITE_P(Pitches, NullDeviceEnd,
                         ::testing::Values(PlayCase{{false, 1.0f, 1.0f}, 0.99, 1.0},
                                           PlayCase{{false, 2.0f, 1.0f}, 0.49, 0.5},
                                           PlayCase{{false, 0.5f, 0.0f}, 1.99, 2.0}));

TEST_F(NullDeviceFixture, LoopingClipPlaysUntilStoppedOrTurnedIntoAOneShot) {
  device.play(voice, buffer, {true, 1.0f, 1.0f});
  now = 10.25;
  EXPECT_TRUE(device.isPlaying(voice));
  device.apply(voice, {false, 1.0f, 1.0f});
  now = 10.9;
  EXPECT_FALSE(device.isPlaying(voice)) << "the loop had already passed its end several times";

  device.play(voice, buffer, {true, 1.0f, 1.0f});
  device.stop(voice);
  EXPECT_FALSE(device.isPlaying(voice));
}

TEST_F(NullDeviceFixture, APitchChangeWhilePlayingStretchesOnlyTheRest) {
  device.play(voice, buffer, {false, 1.0f, 1.0f});
  now = 0.5;
  // Half the clip is left here; at pitch 0.5 that takes 1 s more, which moves the end from 1.0 to
  // 1.5.
  device.apply(voice, {false, 0.5f, 1.0f});
  now = 1.49;
  EXPECT_TRUE(device.isPlaying(voice));
  now = 1.5;
  EXPECT_FALSE(device.isPlaying(voice));
}

TEST_F(NullDeviceFixture, PlayRestartsFromTheBeginning) {
  device.play(voice, buffer, {false, 1.0f, 1.0f});
  now = 0.9;
  device.play(voice, buffer, {false, 1.0f, 1.0f});
  // The restart at 0.9 puts the end at 1.9; without it the voice would have ended at 1.0.
  now = 1.8;
  EXPECT_TRUE(device.isPlaying(voice));
}

TEST_F(NullDeviceFixture, DestroyedOrUnknownIdsAreIgnored) {
  device.play(voice, buffer, {true, 1.0f, 1.0f});
  device.destroyBuffer(buffer);
  EXPECT_FALSE(device.isPlaying(voice)) << "destroying a buffer stops the voices playing it";
  device.play(voice, buffer, {true, 1.0f, 1.0f});
  EXPECT_FALSE(device.isPlaying(voice));

  device.destroyVoice(voice);
  // The buffer is a fresh one, so the destroyed voice is what keeps this play from starting.
  device.play(voice, device.createBuffer(oneSecond), {});
  device.stop(0);
  EXPECT_FALSE(device.isPlaying(voice));
  EXPECT_FALSE(device.isPlaying(0));
}

}  // namespace
