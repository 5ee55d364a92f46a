/*
 * Drives the sound service through whole engine frames and looks at the audio sources it controls:
 * effect pitch, muting, music ramps, crossings between themes and a second copy of the service.
 * Time passes only as frames are run, and the null device takes its clock from the engine, so
 * fades and clip ends fall on predictable frames. The first fixture gives the service a ready bank
 * of short constant clips; the second lets the library make its bank file, to see what happens to
 * sounds asked for too early. Sources are found by scene path, which ends in the clip name.
 */
#include "game/audio/SoundManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "game/audio/SoundBank.h"
#include "game/audio/SoundLibrary.h"
#include "game/audio/SoundService.h"
#include "support/TempDir.h"

namespace {

using petrun::engine::AudioClip;
using petrun::engine::AudioSource;
using petrun::engine::Engine;
using petrun::engine::EngineDef;
using petrun::engine::NullAudioDevice;
using petrun::engine::Scene;
using petrun::game::SoundBank;
using petrun::game::SoundManager;

// Also the tolerance of the pitch ramps: their last step may pass the target by up to one frame
// time, about 0.0167.
constexpr float kFrame = 1.0f / 60.0f;

// At 1000 samples a second, 0.3 s gives 300 samples. The names, such as effect-4, are what the
// fixture's lookups by path depend on.
std::vector<SoundBank::Clip> clips(const std::string& prefix, int count, double seconds) {
  std::vector<SoundBank::Clip> made;
  for (int i = 0; i < count; ++i) {
    made.push_back(std::make_shared<const AudioClip>(prefix + "-" + std::to_string(i),
                                                     std::vector<float>(static_cast<std::size_t>(seconds * 1000), 0.1f), 1000));
  }
  return made;
}

/// A sound service with short stand-in clips, built in the first scene and through one frame.
class SoundManagerTest : public ::testing::Test {
 protected:
  petrun::test::TempDir dir;
  Engine engine{EngineDef{.dataFolder = dir.path()}};
  NullAudioDevice device{[this] { return engine.time().realClock(); }};
  // The counts match the game's bank, 25 effects and 7 tracks, so the slot numbers used by the
  // service exist here too.
  petrun::game::SoundLibrary bank{SoundBank{clips("effect", 25, 0.3), clips("track", 7, 2.0)}};
  SoundManager* manager = nullptr;

  // The scenes go before the device their audio sources play on (the device is declared after
  // the engine because its clock reads the engine's).
  void TearDown() override { engine.scenes().unloadAll(); }

  void SetUp() override {
    // The instance is shared by the whole process. One left over would make the service built next
    // a second copy, which destroys itself, and the test would hold a pointer to it.
    ASSERT_EQ(SoundManager::instance(), nullptr) << "no service left over from another test";
    manager = &petrun::game::buildSoundService(engine.scenes().activeScene(), device, bank);
    engine.runFrames(1);
    ASSERT_EQ(SoundManager::instance(), manager);
  }

  // The half rounds to the nearest frame, so a product just under a whole number does not lose
  // one: 0.6 s is 36 frames even if the float comes out as 35.99.
  void runSeconds(float seconds) { engine.runFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }
  AudioSource& effect(int slot) { return source("SoundManager/Effects/effect-" + std::to_string(slot)); }
  AudioSource& track(int index) { return source("SoundManager/Music/track-" + std::to_string(index)); }
  AudioSource& source(const std::string& path) {
    auto* object = engine.scenes().find(path);
    EXPECT_NE(object, nullptr) << path;
    return *object->getComponent<AudioSource>();
  }
  void switchSoundOff() { engine.preferences().setInt("SoundTogglePrefKey5", 1); }
};

TEST_F(SoundManagerTest, RisingEffectsClimbInPitchUntilAHalfSecondPause) {
  std::vector<float> pitches;
  // The effects sound at 0, 0.2, 0.4, 0.6 and 1.2 s. The fourth is already 0.6 s after the first
  // and still climbs, so the half second counts from the latest effect; only the last wait is long
  // enough to reset it.
  for (float wait : {0.0f, 0.2f, 0.2f, 0.2f, 0.6f}) {
    runSeconds(wait);
    manager->playCollectSound();
    pitches.push_back(effect(1).pitch());
    EXPECT_TRUE(effect(1).isPlaying());
  }
  ASSERT_EQ(pitches.size(), 5u);
  EXPECT_FLOAT_EQ(pitches[0], 1.05f);
  EXPECT_FLOAT_EQ(pitches[1], 1.10f);
  EXPECT_FLOAT_EQ(pitches[2], 1.15f);
  EXPECT_FLOAT_EQ(pitches[3], 1.20f) << "each rising effect puts the reset off again";
  EXPECT_FLOAT_EQ(pitches[4], 1.05f);

  manager->playJumpSound();
  EXPECT_FLOAT_EQ(manager->pitch(), 1.05f) << "a plain effect leaves the counter alone";
  EXPECT_FLOAT_EQ(effect(11).pitch(), 1.0f);
  runSeconds(0.6f);
  EXPECT_FLOAT_EQ(effect(1).pitch(), 1.05f) << "the slot keeps the pitch it was last given";
  EXPECT_FLOAT_EQ(manager->pitch(), 1.0f);
}

TEST_F(SoundManagerTest, WithSoundSwitchedOffNoEffectPlaysAndMusicStartsMuted) {
  switchSoundOff();
  manager->playCollectSound();
  // The second argument asks for looping and the third for a rising pitch. Even a rising effect
  // must leave the counter at 1.0 while sound is off.
  manager->play(16, false, true);
  manager->playDeadSound();
  EXPECT_FALSE(effect(1).isPlaying());
  EXPECT_FALSE(effect(16).isPlaying());
  EXPECT_FALSE(effect(4).isPlaying());
  EXPECT_FLOAT_EQ(manager->pitch(), 1.0f);

  manager->playMenuBgSound();
  EXPECT_EQ(manager->currentBackgroundSound(), &track(6));
  // Muted music still runs, so switching the sound on again only has to lift the mute and the
  // theme goes on from where it is.
  EXPECT_TRUE(track(6).isPlaying());
  EXPECT_TRUE(track(6).mute());

  manager->mute(false);
  EXPECT_FALSE(track(6).mute());
  // The preference is read again when a track starts, so the next one comes up unmuted without a
  // call to mute.
  engine.preferences().setInt("SoundTogglePrefKey5", 0);
  manager->playBgSound();
  EXPECT_FALSE(track(0).mute());
  EXPECT_FALSE(track(6).isPlaying());
}

TEST_F(SoundManagerTest, WithFewerThanTwoSlotsNoEffectPlays) {
  manager->setSounds({&effect(0)});
  manager->play(0, false, true);
  EXPECT_FALSE(effect(0).isPlaying());
  EXPECT_FLOAT_EQ(manager->pitch(), 1.05f) << "the counter still climbs";

  manager->setSounds({&effect(0), &effect(1)});
  manager->play(0, true, false);
  // Longer than the 0.3 s clip, so a source still playing here must be looping.
  runSeconds(1.0f);
  EXPECT_TRUE(effect(0).isPlaying()) << "looping";
  manager->stop(0);
  EXPECT_FALSE(effect(0).isPlaying());
  // Slot 7 is past the two slots set above and -1 is before the first. Nothing is checked
  // afterwards: the calls only have to return.
  manager->play(7, false, false);
  manager->stop(-1);
}

TEST_F(SoundManagerTest, SlowingThenRestoringDipsFromPointSevenToPointFiveAndClimbsBackToOne) {
  manager->playBgSound();
  manager->bgSoundSpeedSlow(true);
  runSeconds(0.5f);
  // The ramp stops on the first frame at or below 0.7, so the pitch rests between about 0.683 and
  // 0.7.
  EXPECT_GE(track(0).pitch(), 0.7f - kFrame - 1e-4f);
  EXPECT_LE(track(0).pitch(), 0.7f);

  manager->bgSoundSpeedSlow(false);
  // The dip to 0.5 is only passed through on the way to 1.0, so it has to be caught frame by
  // frame; a look at the end would miss it.
  float lowest = track(0).pitch();
  for (int frame = 0; frame < 60; ++frame) {
    engine.runFrames(1);
    lowest = std::min(lowest, track(0).pitch());
  }
  EXPECT_NEAR(lowest, 0.5f, kFrame + 1e-4f);
  EXPECT_GE(track(0).pitch(), 1.0f);
  EXPECT_LE(track(0).pitch(), 1.0f + kFrame + 1e-4f);
}

TEST_F(SoundManagerTest, OverlappingRampsBothRunToTheirOwnTargets) {
  manager->playBgSound();
  manager->bgSoundSpeedSlow(false);
  // The second call does not cancel the first: both ramps go on changing the same pitch, each
  // until it reaches its own target.
  manager->bgSoundSpeedSlow(true);
  runSeconds(0.2f);
  const float duringBoth = track(0).pitch();
  runSeconds(0.8f);
  EXPECT_GE(track(0).pitch(), 1.0f) << "the restoring ramp, which ends last, sets the final pitch";
  EXPECT_LE(track(0).pitch(), 1.0f + kFrame + 1e-4f);
  EXPECT_LT(duringBoth, 1.0f);
}

// The theme of the new platform rises over half a second while the old one, keeping its pitch,
// falls silent; then the old one stops and the device lets it go.
TEST_F(SoundManagerTest, ChangingTheMusicCrossesIntoThePlatformsThemeOverHalfASecond) {
  manager->playBgSound();
  manager->bgSoundSpeedSlow(true);
  runSeconds(0.5f);
  // Platforms count from 1 and tracks from 0, so platform 3 plays track 2.
  manager->changeBgSound(3);
  EXPECT_EQ(manager->currentBackgroundSound(), &track(2));
  EXPECT_TRUE(track(2).isPlaying());
  EXPECT_TRUE(track(2).loop());
  EXPECT_TRUE(track(0).isPlaying()) << "the old theme fades out rather than stops";
  EXPECT_FLOAT_EQ(track(2).volume(), 0.0f);
  // 15 of the 30 frames of the crossing. One frame moves a volume by about 0.033, so the tolerance
  // of 0.05 allows for one frame more or less.
  runSeconds(0.25f);
  EXPECT_NEAR(track(0).volume(), 0.5f, 0.05f);
  EXPECT_NEAR(track(2).volume(), 0.5f, 0.05f);
  EXPECT_LT(track(0).pitch(), 0.71f) << "the old track keeps its pitch";
  // 18 more frames make 33, just past the 30 of the crossing, so the old track must have been
  // stopped, unloaded and set back to full volume.
  runSeconds(0.3f);
  EXPECT_FALSE(track(0).isPlaying());
  EXPECT_EQ(manager->fadingBackgroundSound(), nullptr);
  EXPECT_FLOAT_EQ(track(2).volume(), 1.0f);
  EXPECT_FLOAT_EQ(track(0).volume(), 1.0f) << "ready for its next turn";
  EXPECT_FALSE(track(0).loaded()) << "the device keeps only the playing track";
  EXPECT_TRUE(track(2).loaded());

  manager->stopBgSound();
  EXPECT_FALSE(track(2).isPlaying());
  EXPECT_FLOAT_EQ(track(2).pitch(), 1.0f);

  // A change during a crossing ends the first one at once; a pause does not hold a crossing up.
  manager->playBg(0);
  manager->changeBgSound(2);
  // Game time stands still from here on, so the crossing can only finish if it runs on real time.
  engine.time().setTimeScale(0.0f);
  runSeconds(0.1f);
  // Track 0 was fading out and track 1 coming in. The new change stops track 0 at once and makes
  // track 1 the fading one, so no more than two tracks sound together.
  manager->changeBgSound(4);
  EXPECT_FALSE(track(0).isPlaying());
  EXPECT_EQ(manager->fadingBackgroundSound(), &track(1));
  runSeconds(0.6f);
  EXPECT_FALSE(track(1).isPlaying());
  EXPECT_TRUE(track(3).isPlaying());
  EXPECT_FLOAT_EQ(track(3).volume(), 1.0f);
  engine.time().setTimeScale(1.0f);

  int warnings = 0;
  engine.log().addSink([&](petrun::engine::LogLevel level, std::string_view) { warnings += level == petrun::engine::LogLevel::Warning; });
  // Unlike changeBgSound, playBg takes the track index itself. The refused change to platform 8
  // must leave this track playing.
  manager->playBg(2);
  manager->changeBgSound(8);
  EXPECT_EQ(warnings, 1) << "there is no eighth platform theme";
  EXPECT_EQ(manager->currentBackgroundSound(), &track(2));
  EXPECT_TRUE(manager->isPlayBgPlaying());
}

TEST_F(SoundManagerTest, ASecondServiceDestroysItselfAndTheFirstKeepsPlaying) {
  manager->playMenuBgSound();
  // The scene builds its own service, as a game scene would. The first one lives in the persistent
  // scene, which is why it survives the load and the newcomer has to give way.
  engine.scenes().registerScene("Gameplay", [this](Scene& scene) { petrun::game::buildSoundService(scene, device, bank); });
  engine.scenes().loadScene("Gameplay");
  runSeconds(0.1f);

  EXPECT_EQ(SoundManager::instance(), manager);
  EXPECT_TRUE(manager->currentBackgroundSound()->isPlaying());
  EXPECT_EQ(engine.scenes().activeScene().find("SoundManager"), nullptr) << "the copy is gone";
  EXPECT_NE(engine.scenes().persistentScene().find("SoundManager"), nullptr);

  manager->playCollectSound();
  EXPECT_TRUE(effect(1).isPlaying());
}

}  // namespace

namespace {

/// The sound service over the game's own bank file, as the app builds it: made on the first start.
class SoundManagerOnABankFileTest : public ::testing::Test {
 protected:
  // The sources go first, while the device they play on and the library still exist.
  void TearDown() override { engine.scenes().unloadAll(); }

  AudioSource& source(const std::string& path) { return *engine.scenes().find(path)->getComponent<AudioSource>(); }

  petrun::test::TempDir dir;
  Engine engine{EngineDef{.dataFolder = dir.path()}};
  NullAudioDevice device{[this] { return engine.time().realClock(); }};
  // The folder is new and empty, so the library has no file to read and starts making the bank at
  // once. The log is left out.
  petrun::game::SoundLibrary library{dir.path() / "sound-bank.bin", {SoundManager::kMenuTrack, SoundManager::kRunTrack}, nullptr};
};

TEST_F(SoundManagerOnABankFileTest, SoundsNotMadeYetStaySilentAndTheMusicStartsWhenItArrives) {
  SoundManager& manager = petrun::game::buildSoundService(engine.scenes().activeScene(), device, library);
  engine.runFrames(1);
  // The silence checked below means something only while the bank is unfinished.
  ASSERT_TRUE(library.making());
  manager.playMenuBgSound();
  manager.playJumpSound();
  AudioSource& menu = source("SoundManager/Music/music-menu");
  AudioSource& jump = source("SoundManager/Effects/jump");
  EXPECT_FALSE(menu.isPlaying());
  EXPECT_FALSE(jump.isPlaying()) << "silent that once";

  // The request for music is remembered and the one for an effect is dropped: one frame after the
  // bank is ready the menu theme starts by itself, while the jump has to be played again.
  library.finishWork();
  engine.runFrames(1);
  EXPECT_TRUE(menu.isPlaying()) << "the menu theme starts as soon as it is made";
  manager.playJumpSound();
  EXPECT_TRUE(jump.isPlaying());
  EXPECT_TRUE(jump.loaded());
  EXPECT_EQ(jump.clip(), nullptr) << "the device holds the effect's samples, nobody else";

  // Going through the environments: once the music has crossed over, only the playing track is
  // in the device (both while it crosses), and no source holds samples of its own.
  const auto loadedTracks = [&] {
    int loaded = 0;
    for (int track = 0; track < petrun::game::SoundBank::kTrackCount; ++track) {
      const AudioSource& music = source("SoundManager/Music/" + petrun::game::SoundBank::trackName(track));
      loaded += music.loaded();
      EXPECT_EQ(music.clip(), nullptr) << track;
    }
    return loaded;
  };
  // Platforms 1 to 6 play tracks 0 to 5; track 6 is the menu theme, which the first pass crosses
  // out of.
  for (int platform = 1; platform <= 6; ++platform) {
    manager.changeBgSound(platform);
    engine.runFrames(1);
    ASSERT_TRUE(manager.currentBackgroundSound()->isPlaying()) << platform;
    EXPECT_LE(loadedTracks(), 2) << platform;
    // 36 frames are 0.6 s, enough for the half-second crossing to end and the old track to leave
    // the device.
    engine.runFrames(36);
    EXPECT_EQ(loadedTracks(), 1) << platform;
    // Held weakly, so that the test does not itself keep the clip alive and spoil the check.
    const std::weak_ptr<const AudioClip> next = library.track(SoundManager::followingTrack(platform - 1));
    EXPECT_FALSE(next.expired()) << "the next environment's theme is kept ready, " << platform;
    const std::weak_ptr<const AudioClip> menuTheme = library.track(SoundManager::kMenuTrack);
    EXPECT_TRUE(menuTheme.expired()) << "the menu theme is not kept during a run, " << platform;
  }
}

}  // namespace
