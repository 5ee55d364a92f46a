#pragma once

#include <string>
#include <vector>

namespace petrun::engine {

/// A mono sound held in memory: float samples in -1..1 at one sample rate.
///
/// Responsible for carrying a sound's data from whatever made it (the game's synthesiser, a file)
/// to an audio device. Immutable once built; sources share clips through shared pointers.
class AudioClip {
 public:
  AudioClip(std::string name, std::vector<float> samples, int sampleRate);

  const std::string& name() const { return name_; }
  const std::vector<float>& samples() const { return samples_; }
  /// Samples per second.
  int sampleRate() const { return sampleRate_; }
  /// Length in seconds at pitch 1.
  double duration() const;

 private:
  std::string name_;
  std::vector<float> samples_;
  int sampleRate_;
};

}  // namespace petrun::engine
