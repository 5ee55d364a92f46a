#pragma once

#include <vector>

#include "engine/core/PersistentSingleton.h"
#include "engine/core/Routine.h"

namespace petrun::engine {
class AudioSource;
}

namespace petrun::game {

class SoundLibrary;

/// The game's single sound service: effects by slot, music tracks, the music's pitch ramp.
///
/// Responsible for playing effect slots 0..24 (some with a pitch that climbs by 0.05 for each
/// repeat within 0.5 s), one current music track that can be switched, muted, stopped and slowed
/// by a pitch ramp, and for obeying the sound preference ("SoundTogglePrefKey5", non-zero = off).
/// The first instance lives for the whole app run; a later copy destroys its own object. The audio
/// sources are set by the scene builder and are not owned. With a library, the sources get their
/// clips from it: the effects once and a music track when it plays, each handed to the device,
/// which then alone holds its samples; the library is told to keep the track that follows the
/// playing one. What the library makes or reads later is taken over each frame (an effect not made
/// yet is silent, a track not made yet starts when it arrives).
class SoundManager final : public engine::PersistentSingleton<SoundManager> {
  PETRUN_COMPONENT(SoundManager)

 public:
  /// Music tracks the game addresses by name.
  static constexpr int kRunTrack = 0;
  static constexpr int kMenuTrack = 6;
  /// Seconds after the last rising effect at which the climbing pitch starts again.
  static constexpr float kPitchResetDelay = 0.5f;
  static constexpr float kPitchStep = 0.05f;
  /// Music pitch a slowing ramp heads for, and the pitch a restoring ramp starts from.
  static constexpr float kSlowPitch = 0.7f;
  static constexpr float kRestoreStartPitch = 0.5f;
  /// Seconds (real time, also while the game is paused) over which one environment's music
  /// crosses into the next one's.
  static constexpr float kCrossFadeSeconds = 0.5f;

  SoundManager();

  /// The track expected after `track`: the run's first theme after the menu, the next environment's
  /// theme after an environment's (back to the first after the last).
  static constexpr int followingTrack(int track) { return track == kMenuTrack ? kRunTrack : (track + 1) % kMenuTrack; }

  /// Effect sources by slot; fewer than 2 silences every effect.
  void setSounds(std::vector<engine::AudioSource*> sounds) { sounds_ = std::move(sounds); }
  /// Music sources by track: 0..5 the environment themes, 6 the menu.
  void setBackgroundSounds(std::vector<engine::AudioSource*> tracks) { backgroundSounds_ = std::move(tracks); }
  /// Where the sources' clips come from (may be null: the sources keep the clips they were given);
  /// it must outlive this component. Set after the sources.
  void setLibrary(SoundLibrary* library);

  /// Takes over the clips the library made or read since the last frame, and carries a crossing
  /// of the music on.
  void update() override;

  void play(int slot, bool loop, bool rising);
  void stop(int slot);
  void playBg(int track);
  void stopBgSound();
  /// The run music.
  void playBgSound();
  void playMenuBgSound();
  /// Crosses to the music of the platform theme `currentPlatformId` (1..6) over
  /// kCrossFadeSeconds: the new track starts silent and rises as the old one, keeping its pitch,
  /// falls silent and stops.
  void changeBgSound(int currentPlatformId);
  void mute(bool muted);
  /// Starts a pitch ramp of the current track: down toward 0.7 when slowing, else from 0.5 back
  /// up to 1. A running ramp carries on beside the new one.
  void bgSoundSpeedSlow(bool slow);

  void playCollectSound() { play(1, false, true); }
  void levelChange() { play(2, false, false); }
  void playCoin2Sound() { play(3, false, false); }
  void playDeadSound() { play(4, false, false); }
  void playBubbleActivateSound() { play(5, false, false); }
  void playBubbleDeactivateSound() { play(6, false, false); }
  void playMagnetActivateSound() { play(7, false, false); }
  void playMagnetDeactivateSound() { play(8, false, false); }
  void playBackSound() { play(9, false, false); }
  void playHitSound() { play(10, false, false); }
  void playJumpSound() { play(11, false, false); }
  void playGroundSound() { play(12, false, false); }
  void playAirSound() { play(13, false, false); }
  void playPopupSound() { play(14, false, false); }
  void playHardClickSound2() { play(15, false, true); }
  void playBubbleClickSound2() { play(16, false, true); }
  void playBubblePopSound2() { play(17, false, true); }
  void playHardClickSound() { play(18, false, true); }
  void playBubbleClickSound() { play(19, false, true); }
  void playBubblePopSound() { play(20, false, true); }
  void playFalseSound() { play(21, false, true); }
  void playClickSound() { play(22, false, true); }
  void playChinSound() { play(23, false, true); }
  void playNewScore() { play(24, false, true); }

  /// The rising-pitch counter: 1, or the pitch the last rising effect was given.
  float pitch() const { return pitch_; }
  engine::AudioSource* currentBackgroundSound() const { return currentBackgroundSounds_; }
  /// The track fading out while the music crosses into the current one; null otherwise.
  engine::AudioSource* fadingBackgroundSound() const { return fadingOut_; }
  bool isPlayBgPlaying() const { return isPlayBgPlaying_; }

 private:
  bool soundOff();
  /// The registered service's source of that slot or track; null when there is none.
  engine::AudioSource* effect(int slot) const;
  engine::AudioSource* backgroundTrack(int track);
  engine::Routine bgPitchRamp(float target);
  /// Makes `track` the current track and plays it; the one before it is left as it is.
  void startTrack(engine::AudioSource& source, int track);
  /// Lets the audio device drop a track that no longer plays.
  void releaseTrack(engine::AudioSource& source);
  void stepCrossFade(float seconds);
  /// Ends a crossing at once: the old track stops and goes, the current one is at full volume.
  void finishCrossFade();
  /// Gives effect sources without samples the library's clips, and the current track its clip
  /// when it is meant to play.
  void adoptClips();
  /// Lets the device alone hold the playing track's samples and has the library keep the next one.
  void handOver(engine::AudioSource& source, int track);

  std::vector<engine::AudioSource*> sounds_;
  std::vector<engine::AudioSource*> backgroundSounds_;
  SoundLibrary* library_ = nullptr;
  engine::AudioSource* currentBackgroundSounds_ = nullptr;
  engine::AudioSource* fadingOut_ = nullptr;
  float crossFadeElapsed_ = 0.0f;
  int currentTrack_ = -1;
  /// The current track was asked to play and not stopped since (it starts when its clip arrives).
  bool bgWanted_ = false;
  float pitch_ = 1.0f;
  bool isPlayBgPlaying_ = false;
};

}  // namespace petrun::game
