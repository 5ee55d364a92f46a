#pragma once

#include <functional>
#include <unordered_map>

#include "engine/audio/AudioDevice.h"

namespace petrun::engine {

/// A silent audio device: the game runs without sound output (no sound card, headless runs, tests).
///
/// Responsible for the same observable playing state a real device has: a voice plays from
/// `play` until `stop`, or until its buffer has run out at the pitch it was played at, tracked
/// against a clock. A pitch change while playing affects only the rest of the buffer.
class NullAudioDevice final : public AudioDevice {
 public:
  /// Seconds on any monotonic scale; read on every call that needs the play position.
  using Clock = std::function<double()>;

  /// Uses the system's monotonic clock.
  NullAudioDevice();
  explicit NullAudioDevice(Clock clock);

  AudioBufferId createBuffer(const AudioClip& clip) override;
  void destroyBuffer(AudioBufferId buffer) override;
  AudioVoiceId createVoice() override;
  void destroyVoice(AudioVoiceId voice) override;
  void play(AudioVoiceId voice, AudioBufferId buffer, const VoiceSettings& settings) override;
  void apply(AudioVoiceId voice, const VoiceSettings& settings) override;
  void stop(AudioVoiceId voice) override;
  bool isPlaying(AudioVoiceId voice) override;

 private:
  struct Voice {
    AudioBufferId buffer = 0;
    VoiceSettings settings;
    bool playing = false;
    /// Seconds of the buffer already played (at pitch 1).
    double position = 0.0;
    double lastUpdate = 0.0;
  };

  /// Brings the voice's position up to now; ends it when a non-looping buffer has run out.
  void advance(Voice& voice);
  Voice* findVoice(AudioVoiceId id);

  Clock clock_;
  std::unordered_map<AudioBufferId, double> bufferDurations_;
  std::unordered_map<AudioVoiceId, Voice> voices_;
  std::uint32_t nextId_ = 1;
};

}  // namespace petrun::engine
