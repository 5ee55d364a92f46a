#pragma once

#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Component.h"

namespace petrun::engine {

class AudioClip;

/// A component that plays one clip at a time through an audio device.
///
/// Responsible for one voice of the device and a device copy of its clip (made on the first play
/// after the clip is set, or at once by preload, which lets go of the clip's own samples), and for
/// handing loop, pitch, mute and volume to the voice at once, also while it plays. Disabling the
/// component stops its sound. The device must outlive the component.
class AudioSource : public Component {
  PETRUN_COMPONENT(AudioSource)

 public:
  explicit AudioSource(AudioDevice& device) : device_(device) {}
  ~AudioSource() override;

  const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
  /// Stops what is playing and frees the device's copy; the new clip sounds from the next play().
  void setClip(std::shared_ptr<const AudioClip> clip);
  bool loop() const { return loop_; }
  void setLoop(bool loop);
  /// Playback rate, 1 = as recorded.
  float pitch() const { return pitch_; }
  void setPitch(float pitch);
  /// A muted source keeps playing, silently.
  bool mute() const { return mute_; }
  void setMute(bool mute);
  /// 0..1.
  float volume() const { return volume_; }
  void setVolume(float volume);

  /// Plays the clip from its start (restarting it); nothing without a clip.
  void play();
  void stop();
  bool isPlaying();
  /// Stops and frees the device's copy of the clip; the next play makes it again.
  void unload();
  /// Makes the device's copy of the clip now and lets go of the clip (clip() is then null), so only
  /// the device holds the samples; play() plays that copy until unload() or setClip(). Keeps the
  /// clip when the device could not take it.
  void preload();
  /// Whether the device holds a copy of the clip.
  bool loaded() const { return buffer_ != 0; }

  void onDisable() override;
  void onDestroy() override;

 private:
  VoiceSettings settings() const { return {loop_, pitch_, mute_ ? 0.0f : volume_}; }
  void applySettings() { device_.apply(voice_, settings()); }
  void release();

  AudioDevice& device_;
  std::shared_ptr<const AudioClip> clip_;
  bool loop_ = false;
  float pitch_ = 1.0f;
  bool mute_ = false;
  float volume_ = 1.0f;
  AudioVoiceId voice_ = 0;
  AudioBufferId buffer_ = 0;
};

}  // namespace petrun::engine
