#include "engine/audio/AudioClip.h"

#include <stdexcept>

namespace petrun::engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)), samples_(std::move(samples)), sampleRate_(sampleRate) {
  if (sampleRate_ <= 0) throw std::invalid_argument("AudioClip '" + name_ + "': sample rate must be positive");
}

double AudioClip::duration() const { return static_cast<double>(samples_.size()) / sampleRate_; }

}  // namespace petrun::engine
