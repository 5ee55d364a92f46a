/*
 * Drives an AudioSource inside a running engine and checks what reaches the audio device. The
 * source plays on a spy that counts live buffers and voices and keeps the last settings per voice,
 * then hands the calls on to a null device that does the timing. That device reads the engine's
 * clock, so running frames is what makes a clip advance and end. One frame runs before each test
 * body, and the scenes are unloaded after it while the device still exists.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/audio/AudioClip.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "support/TempDir.h"

namespace {

using namespace petrun::engine;

/// A null device on the engine's real clock that also remembers what each voice was last told.
class SpyDevice final : public AudioDevice {
 public:
  explicit SpyDevice(NullAudioDevice::Clock clock) : inner_(std::move(clock)) {}

  AudioBufferId createBuffer(const AudioClip& clip) override {
    ++liveBuffers;
    return inner_.createBuffer(clip);
  }
  void destroyBuffer(AudioBufferId buffer) override {
    // Id 0 is left out of the count, so a destroy call without a buffer does not upset the balance
    // of creates and destroys.
    if (buffer != 0) --liveBuffers;
    inner_.destroyBuffer(buffer);
  }
  AudioVoiceId createVoice() override {
    ++liveVoices;
    return inner_.createVoice();
  }
  void destroyVoice(AudioVoiceId voice) override {
    if (voice != 0) --liveVoices;
    inner_.destroyVoice(voice);
  }
  void play(AudioVoiceId voice, AudioBufferId buffer, const VoiceSettings& settings) override {
    last[voice] = settings;
    inner_.play(voice, buffer, settings);
  }
  void apply(AudioVoiceId voice, const VoiceSettings& settings) override {
    // An entry under voice 0 could sort first in the map and would then be what voice() returns.
    if (voice != 0) last[voice] = settings;
    inner_.apply(voice, settings);
  }
  void stop(AudioVoiceId voice) override { inner_.stop(voice); }
  bool isPlaying(AudioVoiceId voice) override { return inner_.isPlaying(voice); }

  int liveBuffers = 0;
  int liveVoices = 0;
  std::map<AudioVoiceId, VoiceSettings> last;

 private:
  NullAudioDevice inner_;
};

// At 1000 samples per second the sample count is seconds times 1000, so clipOf(1.0) holds 1000
// samples.
std::shared_ptr<const AudioClip> clipOf(double seconds) {
  return std::make_shared<const AudioClip>("tone", std::vector<float>(static_cast<std::size_t>(seconds * 1000), 0.1f), 1000);
}

class AudioSourceTest : public ::testing::Test {
 protected:
  petrun::test::TempDir dir;
  Engine engine{EngineDef{.dataFolder = dir.path()}};
  SpyDevice device{[this] { return engine.time().realClock(); }};
  GameObject& object = engine.scenes().activeScene().createObject("speaker");
  AudioSource& source = object.addComponent<AudioSource>(device);

  // Hooks wait for the first frame, so this one lets the source wake before a test uses it.
  void SetUp() override { engine.runFrames(1); }
  // The scene goes before the device its source plays on (the device is declared after the
  // engine because its clock reads the engine's).
  void TearDown() override { engine.scenes().unloadAll(); }
  // Takes a frame as 1/60 s; adding 0.5 makes the cast round to the nearest count, so 0.4 s gives
  // 24 frames.
  void runSeconds(float seconds) { engine.runFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }
  // Needs an earlier play or apply, since begin() of an empty map must not be dereferenced.
  const VoiceSettings& voice() { return device.last.begin()->second; }
};

TEST_F(AudioSourceTest, PlaysItsClipForItsLengthAtItsPitch) {
  source.play();
  EXPECT_FALSE(source.isPlaying()) << "nothing to play without a clip";

  source.setClip(clipOf(1.0));
  source.setPitch(2.0f);
  source.play();
  // One second at pitch 2 lasts 0.5 s, so the clip is still on after 0.4 s and over after 0.6 s.
  runSeconds(0.4f);
  EXPECT_TRUE(source.isPlaying());
  runSeconds(0.2f);
  EXPECT_FALSE(source.isPlaying());

  source.setLoop(true);
  source.play();
  runSeconds(3.0f);
  EXPECT_TRUE(source.isPlaying());
  source.stop();
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, SettingsReachThePlayingVoiceAtOnce) {
  source.setClip(clipOf(10.0));
  source.setVolume(0.5f);
  source.play();
  EXPECT_FLOAT_EQ(voice().gain, 0.5f);

  source.setPitch(0.7f);
  EXPECT_FLOAT_EQ(voice().pitch, 0.7f);
  // Muting reaches the device as gain 0 while the source keeps its volume, which is why unmuting
  // brings 0.5 back.
  source.setMute(true);
  EXPECT_FLOAT_EQ(voice().gain, 0.0f);
  EXPECT_TRUE(source.isPlaying()) << "a muted source keeps playing";
  source.setMute(false);
  EXPECT_FLOAT_EQ(voice().gain, 0.5f);
  source.setLoop(true);
  EXPECT_TRUE(voice().loop);
  source.setVolume(3.0f);
  EXPECT_FLOAT_EQ(source.volume(), 1.0f);
}

TEST_F(AudioSourceTest, ANewClipReplacesTheOldBufferAndStopsTheSound) {
  source.setClip(clipOf(10.0));
  source.play();
  source.setClip(clipOf(5.0));
  EXPECT_FALSE(source.isPlaying());
  // The old buffer goes with the clip change, and the new one is not created until play.
  EXPECT_EQ(device.liveBuffers, 0);
  source.play();
  EXPECT_EQ(device.liveBuffers, 1);
  EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioSourceTest, DisablingStopsAndDestroyingFreesTheDeviceResources) {
  source.setClip(clipOf(10.0));
  source.setLoop(true);
  source.play();
  source.setEnabled(false);
  EXPECT_FALSE(source.isPlaying());

  source.setEnabled(true);
  source.play();
  object.destroy();
  // Destruction waits for the end of a frame, so one has to run before the counts can drop.
  engine.runFrames(1);
  EXPECT_EQ(device.liveVoices, 0);
  EXPECT_EQ(device.liveBuffers, 0);
}

}  // namespace
