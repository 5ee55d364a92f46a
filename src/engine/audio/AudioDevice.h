#pragma once

#include <cstdint>

namespace petrun::engine {

class AudioClip;

/// A device's copy of a clip's samples; 0 is never a valid id.
using AudioBufferId = std::uint32_t;
/// One playback channel of a device (a "source"); 0 is never a valid id.
using AudioVoiceId = std::uint32_t;

/// How a voice plays its buffer. Changes apply at once, also while playing.
struct VoiceSettings {
  bool loop = false;
  /// Playback rate: 1 = as recorded, 2 = an octave up and half as long. Must be positive.
  float pitch = 1.0f;
  /// Linear amplitude factor: 0 = silent (still playing), 1 = as recorded.
  float gain = 1.0f;
};

/// The sound output the engine plays through, implemented by the platform's backends.
///
/// Responsible for holding sample buffers and voices and reporting honestly whether a voice is
/// still playing: a non-looping buffer ends on its own after its duration divided by its pitch.
/// Ids of destroyed buffers and voices, and the id 0, are ignored by every call. Main thread only.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  virtual AudioBufferId createBuffer(const AudioClip& clip) = 0;
  /// A buffer still attached to a voice is stopped there first.
  virtual void destroyBuffer(AudioBufferId buffer) = 0;
  virtual AudioVoiceId createVoice() = 0;
  virtual void destroyVoice(AudioVoiceId voice) = 0;

  /// Plays the buffer on the voice from its start (restarting it if it was playing).
  virtual void play(AudioVoiceId voice, AudioBufferId buffer, const VoiceSettings& settings) = 0;
  virtual void apply(AudioVoiceId voice, const VoiceSettings& settings) = 0;
  virtual void stop(AudioVoiceId voice) = 0;
  virtual bool isPlaying(AudioVoiceId voice) = 0;
};

}  // namespace petrun::engine
