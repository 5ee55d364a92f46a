#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace petrun::engine {

/// A mono sound held in memory as 16-bit samples (full scale 32767) at one sample rate.
///
/// Responsible for carrying a sound's data from whatever made it (the game's synthesiser, a file)
/// to an audio device, at half the memory of float samples. Immutable once built; sources share
/// clips through shared pointers.
class AudioClip {
 public:
  /// Full scale of a 16-bit sample: a float sample of 1 is this value.
  static constexpr float kPcmScale = 32767.0f;

  /// Float samples in -1..1 (outside is clamped), rounded to the nearest 16-bit value.
  AudioClip(std::string name, const std::vector<float>& samples, int sampleRate);
  AudioClip(std::string name, std::vector<std::int16_t> pcm, int sampleRate);

  const std::string& name() const { return name_; }
  const std::vector<std::int16_t>& pcm() const { return pcm_; }
  /// A float copy of the samples in -1..1, for analysis; made on every call.
  std::vector<float> samples() const;
  /// Samples per second.
  int sampleRate() const { return sampleRate_; }
  /// Length in seconds at pitch 1.
  double duration() const;

 private:
  std::string name_;
  std::vector<std::int16_t> pcm_;
  int sampleRate_;
};

}  // namespace petrun::engine
