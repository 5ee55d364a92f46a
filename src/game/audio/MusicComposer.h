#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "game/audio/Synthesizer.h"

namespace petrun::game {

/// The sound of one part of a track.
struct Instrument {
  Waveform wave = Waveform::Triangle;
  Envelope envelope;
  float gain = 0.3f;
  /// Octaves above (or below, negative) the theme's root.
  int octave = 0;
  float pulseWidth = 0.5f;
  float detune = 0.0f;
  float vibratoHz = 0.0f;
  float vibratoDepth = 0.0f;
  /// Low-pass cutoff at the note's start and end, Hz; 0 = none.
  float lowpassHz = 0.0f;
  float lowpassEndHz = 0.0f;
  /// A sine partial at `overtoneRatio` times the note's frequency, at this fraction of its gain;
  /// gives bells and mallets their colour. 0 = none.
  float overtone = 0.0f;
  float overtoneRatio = 2.0f;
};

/// How the chord of each bar is played.
enum class HarmonyStyle {
  /// The chord's notes one after another, on every eighth.
  Arpeggio,
  /// The whole chord held for the bar.
  Pad,
  /// Short chords on the off-beats.
  Stabs,
};

/// Which sixteenths of a bar a drum plays on: bit n = sixteenth n (0..15).
struct DrumPattern {
  std::uint16_t kick = 0;
  std::uint16_t snare = 0;
  std::uint16_t hat = 0;
  float gain = 0.4f;
  /// Kick start frequency (Hz) and snare body frequency (Hz): the kit's colour.
  float kickHz = 150.0f;
  float snareHz = 190.0f;
  /// Hat filter frequency, Hz; a low value makes a shaker rather than a hat.
  float hatHz = 7000.0f;
};

/// One looping music track.
struct ThemeDef {
  std::string name;
  /// Quarter notes per minute; four quarters a bar.
  float bpm = 120.0f;
  /// Bars in the loop; the loop lasts bars * 240 / bpm seconds.
  int bars = 8;
  /// MIDI note number of the scale's root (60 = middle C).
  int rootNote = 60;
  /// Semitones above the root of each scale step, ascending, within one octave.
  std::vector<int> scale;
  /// Scale step (0-based) of each bar's chord root, repeated over the bars.
  std::vector<int> progression;
  Instrument lead;
  Instrument bass;
  Instrument harmony;
  HarmonyStyle harmonyStyle = HarmonyStyle::Arpeggio;
  DrumPattern drums;
  /// Repeat spacing (s), feedback and mix of the track's echo; mix 0 = none.
  float echoSeconds = 0.0f;
  float echoFeedback = 0.0f;
  float echoMix = 0.0f;
  /// Picks the melody; the same seed always gives the same track.
  std::uint32_t seed = 1;
};

/// Writes a theme's looping track: melody, bass, chords and drums.
///
/// Responsible for turning a theme's scale, chords, tempo and instruments into notes on a
/// sixteenth-note grid and rendering them on a loop, so the track repeats without a seam. The
/// melody comes in two-bar phrases A A B A', the last one ending on the root.
class MusicComposer {
 public:
  explicit MusicComposer(int sampleRate) : sampleRate_(sampleRate) {}

  engine::AudioClip compose(const ThemeDef& theme) const;
  /// The name of the clip compose() makes for the theme.
  static std::string clipName(const ThemeDef& theme) { return "music-" + theme.name; }
  /// Length of the theme's loop in seconds.
  static float loopSeconds(const ThemeDef& theme);

 private:
  int sampleRate_;
};

}  // namespace petrun::game
