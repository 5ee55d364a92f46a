#pragma once

#include <vector>

#include "engine/core/PersistentSingleton.h"
#include "engine/core/Routine.h"

namespace petrun::engine {
class AudioSource;
}

namespace petrun::game {

/// The game's single sound service: effects by slot, music tracks, the music's pitch ramp.
///
/// Responsible for playing effect slots 0..24 (some with a pitch that climbs by 0.05 for each
/// repeat within 0.5 s), one current music track that can be switched, muted, stopped and slowed
/// by a pitch ramp, and for obeying the sound preference ("SoundTogglePrefKey5", non-zero = off).
/// The first instance lives for the whole app run; a later copy destroys its own object. The audio
/// sources are set by the scene builder and are not owned.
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

  SoundManager();

  /// Effect sources by slot; fewer than 2 silences every effect.
  void setSounds(std::vector<engine::AudioSource*> sounds) { sounds_ = std::move(sounds); }
  /// Music sources by track: 0..5 the environment themes, 6 the menu.
  void setBackgroundSounds(std::vector<engine::AudioSource*> tracks) { backgroundSounds_ = std::move(tracks); }

  void play(int slot, bool loop, bool rising);
  void stop(int slot);
  void playBg(int track);
  void stopBgSound();
  /// The run music.
  void playBgSound();
  void playMenuBgSound();
  /// Switches to the music of the platform theme `currentPlatformId` (1..6), keeping the pitch.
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
  bool isPlayBgPlaying() const { return isPlayBgPlaying_; }

 private:
  bool soundOff();
  /// The registered service's source of that slot or track; null when there is none.
  engine::AudioSource* effect(int slot) const;
  engine::AudioSource* backgroundTrack(int track);
  engine::Routine bgPitchRamp(float target);

  std::vector<engine::AudioSource*> sounds_;
  std::vector<engine::AudioSource*> backgroundSounds_;
  engine::AudioSource* currentBackgroundSounds_ = nullptr;
  float pitch_ = 1.0f;
  bool isPlayBgPlaying_ = false;
};

}  // namespace petrun::game
