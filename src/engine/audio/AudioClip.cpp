/*
 * Converts sound samples between float and 16-bit form and derives a clip's length. The float
 * constructor converts first, then delegates to the 16-bit one, so both pass the same rate check.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace petrun::engine {
namespace {

std::vector<std::int16_t> toPcm(const std::vector<float>& samples) {
  std::vector<std::int16_t> pcm(samples.size());
  std::transform(samples.begin(), samples.end(), pcm.begin(), [](float s) {
    // Clamping comes first so the scaled value fits 16 bits: 2.0 becomes 32767, and 0.5 gives
    // 16383.5, which rounds to 16384.
    return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * AudioClip::kPcmScale));
  });
  return pcm;
}

}  // namespace

AudioClip::AudioClip(std::string name, const std::vector<float>& samples, int sampleRate)
    : AudioClip(std::move(name), toPcm(samples), sampleRate) {}

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> pcm, int sampleRate)
    : name_(std::move(name)), pcm_(std::move(pcm)), sampleRate_(sampleRate) {
  // Keeps the division in duration() valid. The message reads name_ because the parameter has been
  // moved from.
  if (sampleRate_ <= 0) throw std::invalid_argument("AudioClip '" + name_ + "': sample rate must be positive");
}

std::vector<float> AudioClip::samples() const {
  std::vector<float> samples(pcm_.size());
  std::transform(pcm_.begin(), pcm_.end(), samples.begin(), [](std::int16_t s) { return static_cast<float>(s) / kPcmScale; });
  return samples;
}

double AudioClip::duration() const { return static_cast<double>(pcm_.size()) / sampleRate_; }

}  // namespace petrun::engine
