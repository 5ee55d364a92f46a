/*
 * Composes a looping track from a theme by placing notes on a grid of sixteenths and rendering
 * them through one synthesizer. TrackWriter writes bass, harmony and drums bar by bar straight
 * from the theme, then a melody drawn from a seeded generator, then adds echo and levels the
 * result. Pitches travel as scale steps relative to a chord root and become MIDI notes, then
 * frequencies, only when a note is played, so the same phrase fits different chords and scales.
 */
#include "game/audio/MusicComposer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace petrun::game {

namespace {

constexpr int kStepsPerBar = 16;
constexpr int kStepsPerPhrase = 2 * kStepsPerBar;

/// Note onsets of one bar, bit n = sixteenth n.
constexpr std::array<std::uint16_t, 6> kRhythms = {
    0b0001000100010001,  // quarters
    0b0001000101010101,  // eighths, then quarters
    0b0001010001001001,  // syncopated
    0b0000000101000001,  // long notes
    0b0101110101001101,  // busy
    0b0001000100110101,  // pick-up into the next bar
};

// Note 69 gives 440 Hz and twelve notes up doubles it, so 81 gives 880 Hz.
float noteHz(int midiNote) { return 440.0f * std::pow(2.0f, static_cast<float>(midiNote - 69) / 12.0f); }

/// A small deterministic generator (xorshift), so melodies are the same everywhere.
class Dice {
 public:
  // Xorshift never leaves a state of 0, so a zero seed is replaced by a fixed non-zero one.
  explicit Dice(std::uint32_t seed) : state_(seed == 0 ? 0x2545F491u : seed) {}
  // Returns 0 to sides - 1; sides must be positive. Each call advances the state, so adding or
  // dropping a roll changes everything drawn after it.
  int roll(int sides) {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<int>(state_ % static_cast<std::uint32_t>(sides));
  }

 private:
  std::uint32_t state_;
};

/// A melody note: its sixteenth in the phrase, its length in sixteenths and its scale step above
/// the root of the chord it sounds over.
struct MelodyNote {
  int step;
  int length;
  int degree;
};
using Phrase = std::vector<MelodyNote>;

// Tries root, third and fifth over four octaves. The strict comparison keeps the earlier candidate
// on a tie: with seven steps, degree 3 lies between 2 and 4 and becomes 2.
int nearestChordTone(int degree, int scaleSize) {
  int best = 0;
  for (int octave = -1; octave <= 2; ++octave) {
    for (int tone : {0, 2, 4}) {
      int candidate = tone + octave * scaleSize;
      if (std::abs(candidate - degree) < std::abs(best - degree)) best = candidate;
    }
  }
  return best;
}

// Takes a random walk over scale steps, starting on 0, 2 or 4, with a fresh rhythm for each bar.
// Four of the seven moves are single steps, so leaps are rarer.
Phrase writePhrase(Dice& dice, int scaleSize) {
  static constexpr std::array<int, 7> kMoves = {-2, -1, -1, 0, 1, 1, 2};
  Phrase phrase;
  int degree = 2 * dice.roll(3);
  for (int bar = 0; bar < 2; ++bar) {
    std::uint16_t rhythm = kRhythms[static_cast<std::size_t>(dice.roll(static_cast<int>(kRhythms.size())))];
    for (int step = 0; step < kStepsPerBar; ++step) {
      if ((rhythm & (1u << step)) == 0) continue;
      degree = std::clamp(degree + kMoves[static_cast<std::size_t>(dice.roll(7))], -2, scaleSize + 4);
      // Notes on sixteenths 0 and 8 snap to the chord. This may leave the clamped range, as when
      // -2 becomes -3 in a seven-step scale; the clamp on the next note brings it back.
      if (step % 8 == 0) degree = nearestChordTone(degree, scaleSize);
      phrase.push_back({bar * kStepsPerBar + step, 1, degree});
    }
  }
  for (std::size_t i = 0; i < phrase.size(); ++i) {
    int next = i + 1 < phrase.size() ? phrase[i + 1].step : kStepsPerPhrase;
    // A note lasts until the next onset, but no longer than a quarter: onsets 0, 3, 6, 10 and 12
    // give lengths 3, 3, 4, 2 and, at the bar's end, 4.
    phrase[i].length = std::min(4, next - phrase[i].step);
  }
  return phrase;
}

/// The phrase again, its last note held to the end and moved onto the root.
Phrase cadence(Phrase phrase, int lastChordRoot, int scaleSize) {
  // back() needs a non-empty phrase, which holds because every rhythm has bit 0 set. For the same
  // reason the last note always lies in the second bar.
  MelodyNote& last = phrase.back();
  last.length = kStepsPerPhrase - last.step;
  // playPhrase adds the chord root again, so the sum is scaleSize, the theme's root an octave up:
  // over chord root 4 in seven steps, degree 3 plays step 7.
  last.degree = scaleSize - lastChordRoot;
  return phrase;
}

/// Renders one theme's notes into a loop.
class TrackWriter {
 public:
  // Keeps a reference to the theme, which must outlive the writer. A sixteenth is a quarter of a
  // beat, 0.125 s at 120 bpm.
  TrackWriter(const ThemeDef& theme, int sampleRate)
      : theme_(theme),
        stepSeconds_(60.0f / theme.bpm / 4.0f),
        synth_(sampleRate, MusicComposer::loopSeconds(theme), theme.seed) {}

  engine::AudioClip write() {
    Dice dice(theme_.seed);
    for (int bar = 0; bar < theme_.bars; ++bar) {
      writeBass(bar);
      writeHarmony(bar);
      writeDrums(bar);
    }
    writeMelody(dice);
    if (theme_.echoMix > 0.0f) synth_.echo(theme_.echoSeconds, theme_.echoFeedback, theme_.echoMix);
    // Levelling comes last, so that it measures the parts and their echo together.
    synth_.normalize(0.8f);
    return synth_.toClip(MusicComposer::clipName(theme_));
  }

 private:
  int scaleSize() const { return static_cast<int>(theme_.scale.size()); }
  int chordRoot(int bar) const {
    return theme_.progression[static_cast<std::size_t>(bar) % theme_.progression.size()];
  }
  float at(int bar, int step) const { return static_cast<float>(bar * kStepsPerBar + step) * stepSeconds_; }

  int midiNote(int degree, int octave) const {
    int size = scaleSize();
    // Rounds the octave down for negative degrees, where plain division would round towards zero
    // and give a negative index. With seven steps, degree -1 gives octave -1 and index 6.
    int octaves = degree >= 0 ? degree / size : -((size - 1 - degree) / size);
    int index = degree - octaves * size;
    return theme_.rootNote + 12 * (octave + octaves) + theme_.scale[static_cast<std::size_t>(index)];
  }

  void play(const Instrument& instrument, int degree, float start, float seconds) {
    float hz = noteHz(midiNote(degree, instrument.octave));
    ToneDef note{.wave = instrument.wave,
                 .at = start,
                 .seconds = seconds,
                 .startHz = hz,
                 .gain = instrument.gain,
                 .envelope = instrument.envelope,
                 .vibratoHz = instrument.vibratoHz,
                 .vibratoDepth = instrument.vibratoDepth,
                 .pulseWidth = instrument.pulseWidth,
                 .detune = instrument.detune,
                 .lowpassHz = instrument.lowpassHz,
                 .lowpassEndHz = instrument.lowpassEndHz};
    synth_.tone(note);
    if (instrument.overtone <= 0.0f) return;
    Envelope ring = instrument.envelope;
    // The partial decays faster and has no sustain, so it colours the start of the note and leaves
    // the main tone to ring on.
    ring.decay *= 0.4f;
    ring.sustain = 0.0f;
    synth_.tone({.wave = Waveform::Sine,
                 .at = start,
                 .seconds = seconds,
                 .startHz = hz * instrument.overtoneRatio,
                 .gain = instrument.gain * instrument.overtone,
                 .envelope = ring});
  }

  void writeBass(int bar) {
    // Subtracting a whole scale lowers the root by one octave, on top of the instrument's own
    // octave. The later +4 and +2 are scale steps too, so their intervals depend on the scale.
    const int root = chordRoot(bar) - scaleSize();
    play(theme_.bass, root, at(bar, 0), 5 * stepSeconds_);
    play(theme_.bass, root, at(bar, 6), 1.5f * stepSeconds_);
    play(theme_.bass, root + 4, at(bar, 8), 5 * stepSeconds_);
    play(theme_.bass, root + 2, at(bar, 14), 1.5f * stepSeconds_);
  }

  void writeHarmony(int bar) {
    const int root = chordRoot(bar);
    static constexpr std::array<int, 8> kArpeggio = {0, 2, 4, 7, 4, 2, 4, 2};
    switch (theme_.harmonyStyle) {
      case HarmonyStyle::Arpeggio:
        for (int eighth = 0; eighth < 8; ++eighth) {
          // The 7 in the pattern marks the octave and is replaced by the scale size, because in a
          // five-step scale step 7 would be a different note.
          int degree = root + (kArpeggio[static_cast<std::size_t>(eighth)] == 7 ? scaleSize() : kArpeggio[static_cast<std::size_t>(eighth)]);
          play(theme_.harmony, degree, at(bar, 2 * eighth), 1.6f * stepSeconds_);
        }
        break;
      case HarmonyStyle::Pad:
        // Fifteen of the sixteen steps leave a gap for the release before the next chord.
        for (int tone : {0, 2, 4}) play(theme_.harmony, root + tone, at(bar, 0), 15.0f * stepSeconds_);
        break;
      case HarmonyStyle::Stabs:
        for (int step : {2, 6, 10, 14}) {
          for (int tone : {0, 2, 4}) play(theme_.harmony, root + tone, at(bar, step), 0.8f * stepSeconds_);
        }
        break;
    }
  }

  void writeDrums(int bar) {
    const DrumPattern& kit = theme_.drums;
    for (int step = 0; step < kStepsPerBar; ++step) {
      const std::uint16_t bit = static_cast<std::uint16_t>(1u << step);
      const float t = at(bar, step);
      if (kit.kick & bit) {
        synth_.tone({.at = t, .seconds = 0.09f, .startHz = kit.kickHz, .endHz = 42.0f, .gain = kit.gain,
                     .envelope = {.attack = 0.001f, .decay = 0.07f, .sustain = 0.0f, .release = 0.05f}});
      }
      if (kit.snare & bit) {
        // The snare is two layers: a band of noise for the rattle and a short falling triangle for
        // the body.
        synth_.noise({.at = t, .seconds = 0.1f, .gain = 0.8f * kit.gain,
                      .envelope = {.attack = 0.001f, .decay = 0.05f, .sustain = 0.0f, .release = 0.06f},
                      .mode = FilterMode::Bandpass, .startHz = 2200.0f, .endHz = 1400.0f, .damping = 1.0f});
        synth_.tone({.wave = Waveform::Triangle, .at = t, .seconds = 0.06f, .startHz = kit.snareHz,
                     .endHz = 0.8f * kit.snareHz, .gain = 0.5f * kit.gain,
                     .envelope = {.attack = 0.001f, .decay = 0.04f, .sustain = 0.0f, .release = 0.03f}});
      }
      if (kit.hat & bit) {
        synth_.noise({.at = t, .seconds = 0.015f, .gain = 0.35f * kit.gain,
                      .envelope = {.attack = 0.001f, .decay = 0.012f, .sustain = 0.0f, .release = 0.03f},
                      .mode = FilterMode::Highpass, .startHz = kit.hatHz, .damping = 1.2f});
      }
    }
  }

  void writeMelody(Dice& dice) {
    // All three phrases are drawn in a fixed order, even if the theme is too short to use c.
    const Phrase a = writePhrase(dice, scaleSize());
    const Phrase b = writePhrase(dice, scaleSize());
    const Phrase c = writePhrase(dice, scaleSize());
    const int phrases = theme_.bars / 2;
    for (int p = 0; p < phrases; ++p) {
      const int firstBar = 2 * p;
      if (p == phrases - 1) {
        playPhrase(cadence(a, chordRoot(firstBar + 1), scaleSize()), firstBar);
      } else {
        // Eight bars play a, a, b and the cadence; twelve play a, a, b, c, a and the cadence.
        playPhrase(p % 4 == 2 ? b : p % 4 == 3 ? c : a, firstBar);
      }
    }
  }

  void playPhrase(const Phrase& phrase, int firstBar) {
    for (const MelodyNote& note : phrase) {
      // The chord is looked up per note, so a phrase follows the chord change in its second bar.
      // Taking 0.3 of a step off the length separates neighbouring notes.
      const int bar = firstBar + note.step / kStepsPerBar;
      play(theme_.lead, chordRoot(bar) + note.degree, at(firstBar, note.step),
           (static_cast<float>(note.length) - 0.3f) * stepSeconds_);
    }
  }

  const ThemeDef& theme_;
  float stepSeconds_;
  Synthesizer synth_;
};

}  // namespace

float MusicComposer::loopSeconds(const ThemeDef& theme) {
  // Must equal bars * 16 * stepSeconds_, or the grid would not meet the loop's end. Twelve bars at
  // 120 bpm last 24 s.
  return static_cast<float>(theme.bars) * 4.0f * 60.0f / theme.bpm;
}

engine::AudioClip MusicComposer::compose(const ThemeDef& theme) const { return TrackWriter(theme, sampleRate_).write(); }

}  // namespace petrun::game
