#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace petrun::game {

enum class Waveform { Sine, Triangle, Square, Saw };
enum class FilterMode { Lowpass, Bandpass, Highpass };

/// Loudness over a note's life: a linear rise, an exponential fall to the sustain level while
/// the note is held, then a linear fall to silence.
struct Envelope {
  /// Seconds from silence to full level.
  float attack = 0.005f;
  /// Seconds for the fall toward `sustain` to cover about two thirds of the way.
  float decay = 0.1f;
  /// Level 0..1 held after the decay.
  float sustain = 0.6f;
  /// Seconds from the held level to silence after the note ends.
  float release = 0.05f;
};

/// One oscillator note.
struct ToneDef {
  Waveform wave = Waveform::Sine;
  /// Start, in seconds from the start of the sound.
  float at = 0.0f;
  /// Held length in seconds; the envelope's release follows.
  float seconds = 0.1f;
  /// Frequency at the start, Hz; it glides exponentially to `endHz` over `seconds`.
  float startHz = 440.0f;
  /// 0 = no glide.
  float endHz = 0.0f;
  /// Peak amplitude.
  float gain = 0.5f;
  Envelope envelope;
  /// Pitch wobble rate in Hz and depth as a fraction of the frequency; 0 = none.
  float vibratoHz = 0.0f;
  float vibratoDepth = 0.0f;
  /// Square waves only: the fraction of each cycle spent high, 0..1.
  float pulseWidth = 0.5f;
  /// A second oscillator this fraction above the first (0.005 = slightly sharp); 0 = none.
  float detune = 0.0f;
  /// One-pole low-pass cutoff in Hz, gliding to `lowpassEndHz` over the whole note; 0 = none.
  float lowpassHz = 0.0f;
  float lowpassEndHz = 0.0f;
};

/// One burst of filtered white noise.
struct NoiseDef {
  float at = 0.0f;
  float seconds = 0.1f;
  float gain = 0.5f;
  Envelope envelope;
  FilterMode mode = FilterMode::Lowpass;
  /// Filter frequency in Hz at the start, gliding exponentially to `endHz` over the whole burst.
  float startHz = 2000.0f;
  /// 0 = no glide.
  float endHz = 0.0f;
  /// Filter damping: 2 = gentle, 0.2 = sharply resonant.
  float damping = 1.0f;
};

/// A mixing buffer that notes and noise bursts are added into.
///
/// Responsible for rendering oscillators, envelopes, noise and filters, deterministically: the
/// same calls with the same seed give the same samples on every run. A one-shot sound grows to
/// fit whatever is added; a loop has a fixed length, and anything added past its end continues
/// at its start, so the end joins the start without a jump.
class Synthesizer {
 public:
  /// A one-shot sound.
  Synthesizer(int sampleRate, std::uint32_t seed);
  /// A loop of exactly `loopSeconds`.
  Synthesizer(int sampleRate, float loopSeconds, std::uint32_t seed);

  void tone(const ToneDef& def);
  void noise(const NoiseDef& def);
  /// Adds repeats `delaySeconds` apart, each `feedback` times the last, mixed in at `mix`.
  /// On a loop the repeats wrap around as well (a delay as long as the loop is ignored); a
  /// one-shot grows until its repeats have faded out.
  void echo(float delaySeconds, float feedback, float mix);
  /// Scales the whole sound so that its largest sample is `peak`; a silent sound stays silent.
  void normalize(float peak);

  int sampleRate() const { return sampleRate_; }
  const std::vector<float>& samples() const { return samples_; }
  engine::AudioClip toClip(std::string name) const;

 private:
  /// Samples of a note of `seconds` held plus its release.
  std::size_t noteLength(float seconds, const Envelope& envelope) const;
  /// The first sample index of a note starting at `seconds`, grown into place on a one-shot.
  std::size_t prepare(float at, std::size_t length);
  float nextNoise();
  template <Waveform W>
  void renderTone(const ToneDef& def);

  int sampleRate_;
  bool loop_;
  std::uint32_t noiseState_;
  std::vector<float> samples_;
};

}  // namespace petrun::game
