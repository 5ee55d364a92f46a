/*
 * Renders notes and noise bursts by adding their samples to one float buffer. tone and noise work
 * alike: they get a length, have prepare find or make room, then add filtered samples shaped by an
 * EnvelopeStepper. echo and normalize work on what the buffer holds at that moment, so anything
 * added later is neither repeated nor scaled. The noise state runs on from one burst to the next,
 * so the order of noise calls changes the samples.
 */
#include "game/audio/Synthesizer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace petrun::game {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

/// sin(2 pi phase) for a phase in [0, 1), within about 0.001.
float fastSine(float phase) {
  // Maps the phase to -1..1 and fits a parabola, which the last line bends closer to a sine. Phase
  // 1/12 gives y = -0.5556 and a result of 0.5, as sin(30 degrees) should.
  float x = 2.0f * phase - 1.0f;
  float y = 4.0f * x * (1.0f - std::fabs(x));
  return -(0.225f * (y * std::fabs(y) - y) + y);
}

/// The smoothing step that takes the hard edge out of a saw or square at phase 0.
float polyBlep(float phase, float increment) {
  // The value runs from -1 to 0 just after the edge and from 0 to 1 just before it. Subtracted
  // from a saw, it makes both sides meet near 0. With an increment of 0 neither branch is taken,
  // so nothing divides by zero.
  if (phase < increment) {
    float t = phase / increment;
    return t + t - t * t - 1.0f;
  }
  if (phase > 1.0f - increment) {
    float t = (phase - 1.0f) / increment;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

/// How many repeats of an echo stay above about -60 dB of the sound (at most 64).
std::size_t audibleRepeats(float feedback, float mix) {
  // Without feedback there is still one repeat; with feedback of 1 or more the repeats never fade,
  // so the cap applies.
  if (feedback <= 0.0f || mix <= 0.0f) return 1;
  if (feedback >= 1.0f) return 64;
  // For feedback 0.5 and mix 0.5 this is 1 + 8.97, rounded up to 10; the tenth repeat is at 0.5 *
  // 0.5^9, just under 0.001.
  const float repeats = 1.0f + std::log(0.001f / std::min(mix, 1.0f)) / std::log(feedback);
  return static_cast<std::size_t>(std::clamp(std::ceil(repeats), 1.0f, 64.0f));
}

// floor also brings back a phase several cycles ahead; negative phases are not handled.
float wrapPhase(float phase) { return phase >= 1.0f ? phase - std::floor(phase) : phase; }

// The waveform is a template parameter, so the choice is made at compile time and not for each
// sample.
template <Waveform W>
float oscillator(float phase, float increment, float pulseWidth) {
  if constexpr (W == Waveform::Sine) {
    return fastSine(phase);
  } else if constexpr (W == Waveform::Triangle) {
    return 1.0f - 4.0f * std::fabs(phase - 0.5f);
  } else if constexpr (W == Waveform::Saw) {
    return 2.0f * phase - 1.0f - polyBlep(phase, increment);
  } else {
    float high = phase < pulseWidth ? 1.0f : -1.0f;
    // A square has two edges: the rise at phase 0 and the fall at pulseWidth. The second term
    // shifts the phase so that the fall lands on 0: with a width of 0.25, phase 0.25 becomes 1 and
    // wraps to 0.
    return high + polyBlep(phase, increment) - polyBlep(wrapPhase(phase + 1.0f - pulseWidth), increment);
  }
}

/// Per-sample factor of an exponential glide from `from` to `to` over `samples`.
float glideFactor(float from, float to, std::size_t samples) {
  // An end of 0 means no glide, hence a factor of 1. From 440 to 880 over 100 samples the factor
  // is about 1.007, which doubles the value after 100 steps.
  if (to <= 0.0f || from <= 0.0f || samples == 0) return 1.0f;
  return std::pow(to / from, 1.0f / static_cast<float>(samples));
}

/// Steps an envelope one sample at a time.
class EnvelopeStepper {
 public:
  // Each time counts as at least one sample, so a zero attack reaches full level on the first
  // sample instead of dividing by zero.
  EnvelopeStepper(const Envelope& envelope, std::size_t heldSamples, int sampleRate)
      : sustain_(envelope.sustain),
        attackStep_(1.0f / std::max(1.0f, envelope.attack * static_cast<float>(sampleRate))),
        decayFactor_(std::exp(-1.0f / std::max(1.0f, envelope.decay * static_cast<float>(sampleRate)))),
        releaseStep_(1.0f / std::max(1.0f, envelope.release * static_cast<float>(sampleRate))),
        heldLeft_(heldSamples) {}

  float next() {
    if (heldLeft_ > 0) {
      --heldLeft_;
      if (rise_ < 1.0f) {
        rise_ = std::min(1.0f, rise_ + attackStep_);
      } else {
        decay_ *= decayFactor_;
      }
      // The decay starts only after the rise is complete. With sustain 0.6, one decay time leaves
      // decay_ at about 0.37 and the level at about 0.75.
      heldLevel_ = rise_ * (sustain_ + (1.0f - sustain_) * decay_);
      return heldLevel_;
    }
    // The release scales the last held level, so a note cut short during its attack fades from
    // where it had got to, without a jump.
    releaseLeft_ = std::max(0.0f, releaseLeft_ - releaseStep_);
    return heldLevel_ * releaseLeft_;
  }

 private:
  float sustain_;
  float attackStep_;
  float decayFactor_;
  float releaseStep_;
  std::size_t heldLeft_;
  float rise_ = 0.0f;
  float decay_ = 1.0f;
  float heldLevel_ = 0.0f;
  float releaseLeft_ = 1.0f;
};

}  // namespace

// A zero seed is replaced because nextNoise can never leave the state 0.
Synthesizer::Synthesizer(int sampleRate, std::uint32_t seed)
    : sampleRate_(sampleRate), loop_(false), noiseState_(seed == 0 ? 0x9E3779B9u : seed) {}

Synthesizer::Synthesizer(int sampleRate, float loopSeconds, std::uint32_t seed)
    : sampleRate_(sampleRate),
      loop_(true),
      noiseState_(seed == 0 ? 0x9E3779B9u : seed),
      samples_(static_cast<std::size_t>(std::lround(loopSeconds * static_cast<float>(sampleRate)))) {
  // prepare takes a remainder by the buffer size, which must not be 0. A length that rounds to no
  // samples is refused too.
  if (samples_.empty()) throw std::invalid_argument("Synthesizer: a loop needs a positive length");
}

std::size_t Synthesizer::noteLength(float seconds, const Envelope& envelope) const {
  return static_cast<std::size_t>(std::lround((std::max(0.0f, seconds) + envelope.release) * static_cast<float>(sampleRate_)));
}

// A negative start counts as 0. On a loop of 1000 samples a note at 1200 starts at 200, and the
// writers wrap at the end themselves. On a one-shot the buffer may move as it grows, so data
// pointers must be taken after this call.
std::size_t Synthesizer::prepare(float at, std::size_t length) {
  auto start = static_cast<std::size_t>(std::lround(std::max(0.0f, at) * static_cast<float>(sampleRate_)));
  if (loop_) return start % samples_.size();
  samples_.resize(std::max(samples_.size(), start + length), 0.0f);
  return start;
}

float Synthesizer::nextNoise() {
  noiseState_ ^= noiseState_ << 13;
  noiseState_ ^= noiseState_ >> 17;
  noiseState_ ^= noiseState_ << 5;
  // Scales the 32-bit state to the range -1 to 1.
  return static_cast<float>(noiseState_) * (2.0f / 4294967296.0f) - 1.0f;
}

void Synthesizer::tone(const ToneDef& def) {
  switch (def.wave) {
    case Waveform::Sine: renderTone<Waveform::Sine>(def); break;
    case Waveform::Triangle: renderTone<Waveform::Triangle>(def); break;
    case Waveform::Saw: renderTone<Waveform::Saw>(def); break;
    case Waveform::Square: renderTone<Waveform::Square>(def); break;
  }
}

template <Waveform W>
void Synthesizer::renderTone(const ToneDef& def) {
  const auto rate = static_cast<float>(sampleRate_);
  const std::size_t held = static_cast<std::size_t>(std::lround(std::max(0.0f, def.seconds) * rate));
  const std::size_t length = noteLength(def.seconds, def.envelope);
  std::size_t out = prepare(def.at, length);
  // Locals rather than members and fields: the output writes may not alias them.
  float* const data = samples_.data();
  const std::size_t size = samples_.size();
  const float gain = def.gain, pulseWidth = def.pulseWidth, detune = def.detune, vibratoDepth = def.vibratoDepth;
  const float perSample = 1.0f / rate, filterScale = kTwoPi / rate;

  EnvelopeStepper envelope(def.envelope, held, sampleRate_);
  // The pitch glides over the held part only, so the release stays at the end frequency, while the
  // filter glides over the whole note.
  const float glide = glideFactor(def.startHz, def.endHz, held);
  const float filterGlide = glideFactor(def.lowpassHz, def.lowpassEndHz, length);
  const float vibratoStep = def.vibratoHz * perSample;
  float frequency = def.startHz;
  float cutoff = def.lowpassHz;
  float phase = 0.0f, detunedPhase = 0.0f, vibratoPhase = 0.0f, filtered = 0.0f;

  for (std::size_t i = 0; i < length; ++i) {
    float hz = frequency;
    if (vibratoDepth > 0.0f) {
      // Changes only this sample's frequency, so the glide is undisturbed: a depth of 0.02 at 440
      // Hz swings between about 431 and 449 Hz.
      hz *= 1.0f + vibratoDepth * fastSine(vibratoPhase);
      vibratoPhase = wrapPhase(vibratoPhase + vibratoStep);
    }
    // Stays below half a cycle per sample, the highest pitch the sample rate can carry.
    const float increment = std::min(0.49f, hz * perSample);
    float value = oscillator<W>(phase, increment, pulseWidth);
    phase = wrapPhase(phase + increment);
    if (detune > 0.0f) {
      const float detunedIncrement = std::min(0.49f, increment * (1.0f + detune));
      // The average keeps the pair in the range of one oscillator. A detune of 0.005 at 440 Hz
      // adds 442.2 Hz, a beat of about 2.2 per second.
      value = 0.5f * (value + oscillator<W>(detunedPhase, detunedIncrement, pulseWidth));
      detunedPhase = wrapPhase(detunedPhase + detunedIncrement);
    }
    if (cutoff > 0.0f) {
      const float w = filterScale * cutoff;
      // The weight lies between 0 and 1, so the filtered value moves toward the input without
      // passing it.
      filtered += (w / (1.0f + w)) * (value - filtered);
      value = filtered;
      cutoff *= filterGlide;
    }
    data[out] += gain * envelope.next() * value;
    // On a loop the note carries on at the start, and one longer than the loop adds onto itself.
    // On a one-shot prepare has made room, so the wrap can only follow the last sample.
    if (++out == size) out = 0;
    if (i < held) frequency *= glide;
  }
}

void Synthesizer::noise(const NoiseDef& def) {
  const auto rate = static_cast<float>(sampleRate_);
  const std::size_t held = static_cast<std::size_t>(std::lround(std::max(0.0f, def.seconds) * rate));
  const std::size_t length = noteLength(def.seconds, def.envelope);
  std::size_t out = prepare(def.at, length);
  float* const data = samples_.data();
  const std::size_t size = samples_.size();
  const float gain = def.gain, damping = def.damping;
  const FilterMode mode = def.mode;

  EnvelopeStepper envelope(def.envelope, held, sampleRate_);
  const float glide = glideFactor(def.startHz, def.endHz, length);
  // The state-variable filter stays stable below about a sixth of the sample rate.
  const float maxCutoff = rate / 6.5f;
  const float halfPerSample = 0.5f / rate;
  float cutoff = def.startHz;
  float low = 0.0f, band = 0.0f;

  for (std::size_t i = 0; i < length; ++i) {
    // The filter step is 2 sin(pi * cutoff / rate); fastSine counts in whole cycles, hence the
    // half in halfPerSample.
    const float f = 2.0f * fastSine(std::min(cutoff, maxCutoff) * halfPerSample);
    const float input = nextNoise();
    // The order matters: low uses the previous band, high the new low, and band the new high. All
    // three are updated in each mode, which only picks the output.
    low += f * band;
    const float high = input - low - damping * band;
    band += f * high;
    const float value = mode == FilterMode::Lowpass ? low : mode == FilterMode::Bandpass ? band : high;
    data[out] += gain * envelope.next() * value;
    if (++out == size) out = 0;
    cutoff *= glide;
  }
}

void Synthesizer::echo(float delaySeconds, float feedback, float mix) {
  const auto delay = static_cast<std::size_t>(std::lround(delaySeconds * static_cast<float>(sampleRate_)));
  if (delay == 0 || samples_.empty() || (loop_ && delay >= samples_.size())) return;
  // A delay of 100 samples with 10 audible repeats adds 1000 samples.
  if (!loop_) samples_.resize(samples_.size() + delay * audibleRepeats(feedback, mix), 0.0f);
  const std::size_t size = samples_.size();
  std::vector<float> wet(size, 0.0f);
  // On a loop, a second pass lets the repeats from the end carry on into the start.
  const int passes = loop_ ? 2 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    for (std::size_t i = loop_ ? 0 : delay; i < size; ++i) {
      // On a loop of 1000 samples with a delay of 300, sample 100 reads from 800. A one-shot
      // starts at delay and never wraps.
      const std::size_t from = i >= delay ? i - delay : i + size - delay;
      // Feeding wet back into itself makes each repeat out of the one before.
      wet[i] = samples_[from] + feedback * wet[from];
    }
  }
  for (std::size_t i = 0; i < size; ++i) samples_[i] += mix * wet[i];
}

void Synthesizer::normalize(float peak) {
  float largest = 0.0f;
  for (float s : samples_) largest = std::max(largest, std::fabs(s));
  // Also avoids dividing by zero.
  if (largest <= 0.0f) return;
  const float scale = peak / largest;
  for (float& s : samples_) s *= scale;
}

engine::AudioClip Synthesizer::toClip(std::string name) const { return engine::AudioClip(std::move(name), samples_, sampleRate_); }

}  // namespace petrun::game
