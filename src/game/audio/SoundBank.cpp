/*
 * Builds the game's sound effects and music in code instead of loading recordings. Each effect is
 * a small function that layers tones and noise on a synthesizer, and a table gives it a name, a
 * slot and a peak level; each track is a theme description handed to MusicComposer. make renders
 * them all into shared clips, while recipeKey condenses the parameters into a number that
 * identifies the set. Slot and track numbers are positions in the two lists, so their order
 * matters.
 */
#include "game/audio/SoundBank.h"

#include <array>
#include <string>

#include "game/audio/Synthesizer.h"

namespace petrun::game {

namespace {

// Note frequencies, Hz.
constexpr float C5 = 523.25f, E5 = 659.26f, G5 = 783.99f, B5 = 987.77f;
constexpr float C6 = 1046.5f, E6 = 1318.51f, G6 = 1567.98f, C7 = 2093.0f;

// Falls quickly to a low sustain, which gives a note a marked start and a quieter body.
constexpr Envelope kPluck{.attack = 0.002f, .decay = 0.06f, .sustain = 0.3f, .release = 0.08f};
// With no sustain the note dies away by itself, and the long release lets even a very short note
// ring on.
constexpr Envelope kBell{.attack = 0.002f, .decay = 0.25f, .sustain = 0.0f, .release = 0.3f};
// Kept to about 10 ms, for clicks that should have no audible pitch tail.
constexpr Envelope kTick{.attack = 0.0005f, .decay = 0.01f, .sustain = 0.0f, .release = 0.01f};
// As quick to start as the bell but much shorter, for low impacts.
constexpr Envelope kThud{.attack = 0.002f, .decay = 0.06f, .sustain = 0.0f, .release = 0.08f};

// The 4 ms attack is eight times slower than that of kTick, so the note starts softly rather than
// with a click.
void blip(Synthesizer& s) {
  s.tone({.seconds = 0.05f, .startHz = 660.0f, .gain = 0.5f, .envelope = {.attack = 0.004f, .decay = 0.03f, .sustain = 0.2f, .release = 0.04f}});
}

/// Two quick bright notes, a fourth apart, the second ringing.
void coinDing(Synthesizer& s, float low, float high, Waveform wave) {
  s.tone({.wave = wave, .seconds = 0.05f, .startHz = low, .gain = 0.35f, .envelope = kPluck, .pulseWidth = 0.3f, .lowpassHz = 6000.0f});
  // Starts exactly where the first note's 0.05 s end, so the pair sounds like one gesture.
  s.tone({.wave = wave, .at = 0.05f, .seconds = 0.12f, .startHz = high, .gain = 0.35f, .envelope = kBell, .pulseWidth = 0.3f, .lowpassHz = 6000.0f});
  // Doubles the second note in the default waveform and holds it longer, 0.2 s against 0.12 s,
  // which makes the ring.
  s.tone({.at = 0.05f, .seconds = 0.2f, .startHz = high, .gain = 0.3f, .envelope = kBell});
}

void collect(Synthesizer& s) { coinDing(s, B5, E6, Waveform::Square); }
// G6 to C7 has the same 4:3 ratio as B5 to E6 in collect, so both coins share an interval but
// differ in pitch and tone colour.
void coin2(Synthesizer& s) { coinDing(s, G6, C7, Waveform::Triangle); }

void levelChange(Synthesizer& s) {
  const std::array<float, 4> notes = {C5, E5, G5, C6};
  for (std::size_t i = 0; i < notes.size(); ++i) {
    // Notes are as long as their spacing, starting at 0, 0.07, 0.14 and 0.21 s, so the run has no
    // gaps.
    s.tone({.wave = Waveform::Square, .at = 0.07f * static_cast<float>(i), .seconds = 0.07f, .startHz = notes[i], .gain = 0.25f,
            .envelope = kPluck, .pulseWidth = 0.25f, .lowpassHz = 5000.0f});
  }
  // Enters at 0.28 s, just as the fourth run note ends, and repeats its pitch as a held close.
  s.tone({.wave = Waveform::Triangle, .at = 0.28f, .seconds = 0.25f, .startHz = C6, .gain = 0.3f, .envelope = kBell, .vibratoHz = 6.0f, .vibratoDepth = 0.006f});
  // A slow attack and a band rising tenfold, from 500 to 5000 Hz, make the noise swell along with
  // the run.
  s.noise({.seconds = 0.45f, .gain = 0.5f, .envelope = {.attack = 0.2f, .decay = 0.3f, .sustain = 0.5f, .release = 0.2f},
           .mode = FilterMode::Bandpass, .startHz = 500.0f, .endHz = 5000.0f, .damping = 0.6f});
}

void dead(Synthesizer& s) {
  // Slides down two octaves while the low-pass closes from 3000 to 300 Hz, so the sound darkens as
  // it falls.
  s.tone({.wave = Waveform::Saw, .seconds = 0.7f, .startHz = 440.0f, .endHz = 110.0f, .gain = 0.5f,
          .envelope = {.attack = 0.01f, .decay = 0.5f, .sustain = 0.6f, .release = 0.15f},
          .vibratoHz = 5.0f, .vibratoDepth = 0.02f, .lowpassHz = 3000.0f, .lowpassEndHz = 300.0f});
  // The thud and its noise burst share a start 0.02 s after the slide ends, so they are heard as
  // one landing under the slide's release.
  s.tone({.at = 0.72f, .seconds = 0.15f, .startHz = 90.0f, .endHz = 40.0f, .gain = 0.8f, .envelope = kThud});
  s.noise({.at = 0.72f, .seconds = 0.06f, .gain = 0.5f, .envelope = kThud, .startHz = 600.0f});
}

// Shared by both bubble sounds, which run the same two octaves in opposite directions. The fast 18
// Hz vibrato gives the wobble.
void bubbleSweep(Synthesizer& s, float fromHz, float toHz) {
  s.tone({.seconds = 0.3f, .startHz = fromHz, .endHz = toHz, .gain = 0.5f,
          .envelope = {.attack = 0.01f, .decay = 0.2f, .sustain = 0.5f, .release = 0.06f}, .vibratoHz = 18.0f, .vibratoDepth = 0.04f});
}

void bubbleActivate(Synthesizer& s) {
  bubbleSweep(s, 300.0f, 1200.0f);
  // Placed at the end of the 0.3 s sweep; if the sweep's length changes, this start must change
  // with it.
  s.tone({.at = 0.3f, .seconds = 0.03f, .startHz = 900.0f, .endHz = 1800.0f, .gain = 0.4f, .envelope = kTick});
}
void bubbleDeactivate(Synthesizer& s) { bubbleSweep(s, 1200.0f, 300.0f); }

// Two layers an octave apart use the same envelope, length and vibrato, so they rise and fall as
// one sound. Activation goes up an octave and deactivation comes back down.
void magnetHum(Synthesizer& s, float fromHz, float toHz) {
  const Envelope swell{.attack = 0.12f, .decay = 0.4f, .sustain = 0.8f, .release = 0.15f};
  s.tone({.wave = Waveform::Saw, .seconds = 0.55f, .startHz = fromHz, .endHz = toHz, .gain = 0.4f, .envelope = swell,
          .vibratoHz = 7.0f, .vibratoDepth = 0.01f, .detune = 0.01f, .lowpassHz = 900.0f, .lowpassEndHz = 1400.0f});
  s.tone({.seconds = 0.55f, .startHz = 2.0f * fromHz, .endHz = 2.0f * toHz, .gain = 0.3f, .envelope = swell, .vibratoHz = 7.0f, .vibratoDepth = 0.01f});
}
void magnetActivate(Synthesizer& s) { magnetHum(s, 110.0f, 220.0f); }
void magnetDeactivate(Synthesizer& s) { magnetHum(s, 220.0f, 110.0f); }

// A quick drop of nearly an octave, with 5 ms of much quieter noise to sharpen the start.
void back(Synthesizer& s) {
  s.tone({.seconds = 0.03f, .startHz = 420.0f, .endHz = 220.0f, .gain = 0.6f, .envelope = {.attack = 0.001f, .decay = 0.02f, .sustain = 0.0f, .release = 0.03f}});
  s.noise({.seconds = 0.005f, .gain = 0.15f, .envelope = kTick, .startHz = 1500.0f});
}

// The tone falls from 160 to 50 Hz for weight, while the noise filter closes from 1200 to 300 Hz
// so that the burst dulls as it fades.
void hit(Synthesizer& s) {
  s.tone({.seconds = 0.12f, .startHz = 160.0f, .endHz = 50.0f, .gain = 0.9f, .envelope = kThud});
  s.noise({.seconds = 0.05f, .gain = 0.7f, .envelope = kThud, .startHz = 1200.0f, .endHz = 300.0f});
}

// The pitch rises from 300 to 820 Hz in 0.12 s, and the low-pass softens the narrow pulse's upper
// harmonics.
void jump(Synthesizer& s) {
  s.tone({.wave = Waveform::Square, .seconds = 0.12f, .startHz = 300.0f, .endHz = 820.0f, .gain = 0.35f,
          .envelope = {.attack = 0.003f, .decay = 0.1f, .sustain = 0.4f, .release = 0.04f}, .pulseWidth = 0.25f, .lowpassHz = 4000.0f});
}

// Built like hit but with half the tone length and a lower starting pitch, so a landing stays
// lighter than a collision.
void ground(Synthesizer& s) {
  s.tone({.seconds = 0.06f, .startHz = 120.0f, .endHz = 60.0f, .gain = 0.7f, .envelope = kThud});
  s.noise({.seconds = 0.03f, .gain = 0.4f, .envelope = kThud, .startHz = 500.0f});
}

// Noise alone, without a pitch. The long attack and release keep it from having a hard edge while
// the band sweeps upwards.
void air(Synthesizer& s) {
  s.noise({.seconds = 0.35f, .gain = 0.8f, .envelope = {.attack = 0.12f, .decay = 0.2f, .sustain = 0.6f, .release = 0.25f},
           .mode = FilterMode::Bandpass, .startHz = 400.0f, .endHz = 2500.0f, .damping = 0.5f});
}

void popup(Synthesizer& s) {
  s.tone({.seconds = 0.025f, .startHz = 900.0f, .endHz = 220.0f, .gain = 0.6f, .envelope = kTick});
  const std::array<float, 3> sparkle = {2000.0f, 2500.0f, 3000.0f};
  for (std::size_t i = 0; i < sparkle.size(); ++i) {
    // The three notes start at 0.05, 0.10 and 0.15 s. Each is only 20 ms long, but the bell
    // release makes them ring into one another.
    s.tone({.at = 0.05f + 0.05f * static_cast<float>(i), .seconds = 0.02f, .startHz = sparkle[i], .gain = 0.25f, .envelope = kBell});
  }
}

// Combines 3 ms of high noise for the snap with an 8 ms square tone at hz, the one thing in which
// the two variants differ.
void hardClick(Synthesizer& s, float hz) {
  s.noise({.seconds = 0.003f, .gain = 0.6f, .envelope = kTick, .mode = FilterMode::Highpass, .startHz = 3000.0f});
  s.tone({.wave = Waveform::Square, .seconds = 0.008f, .startHz = hz, .gain = 0.4f, .envelope = kTick, .lowpassHz = 5000.0f});
}
void hardClick2(Synthesizer& s) { hardClick(s, 1500.0f); }
void hardClick1(Synthesizer& s) { hardClick(s, 1150.0f); }

// A short upward glide of roughly a fifth: 600 to 900 Hz in one variant, 500 to 780 Hz in the
// other.
void bubbleClick(Synthesizer& s, float fromHz, float toHz) {
  s.tone({.seconds = 0.03f, .startHz = fromHz, .endHz = toHz, .gain = 0.6f, .envelope = {.attack = 0.002f, .decay = 0.02f, .sustain = 0.3f, .release = 0.02f}});
}
void bubbleClick2(Synthesizer& s) { bubbleClick(s, 600.0f, 900.0f); }
void bubbleClick1(Synthesizer& s) { bubbleClick(s, 500.0f, 780.0f); }

// Rises two octaves in 45 ms, much further than bubbleClick, and adds a noise tick. Both variants
// keep the fourfold ratio, 400 to 1600 and 350 to 1400 Hz.
void bubblePop(Synthesizer& s, float fromHz, float toHz) {
  s.tone({.seconds = 0.045f, .startHz = fromHz, .endHz = toHz, .gain = 0.7f, .envelope = {.attack = 0.001f, .decay = 0.03f, .sustain = 0.2f, .release = 0.02f}});
  s.noise({.seconds = 0.004f, .gain = 0.2f, .envelope = kTick, .mode = FilterMode::Highpass, .startHz = 4000.0f});
}
void bubblePop2(Synthesizer& s) { bubblePop(s, 400.0f, 1600.0f); }
void bubblePop1(Synthesizer& s) { bubblePop(s, 350.0f, 1400.0f); }

// Two buzzes, the second a fifth lower and nearly twice as long. It starts 0.03 s after the first
// one ends, so they are heard apart; the detune adds the roughness.
void falseBuzz(Synthesizer& s) {
  const Envelope buzz{.attack = 0.005f, .decay = 0.2f, .sustain = 0.8f, .release = 0.04f};
  s.tone({.wave = Waveform::Square, .seconds = 0.14f, .startHz = 311.0f, .gain = 0.4f, .envelope = buzz, .detune = 0.012f, .lowpassHz = 2200.0f});
  s.tone({.wave = Waveform::Square, .at = 0.17f, .seconds = 0.26f, .startHz = 207.0f, .gain = 0.4f, .envelope = buzz, .detune = 0.012f, .lowpassHz = 2200.0f});
}

// A 12 ms tone gives the click its body and 2 ms of noise its edge.
void click(Synthesizer& s) {
  s.tone({.seconds = 0.012f, .startHz = 1000.0f, .gain = 0.5f, .envelope = kTick});
  s.noise({.seconds = 0.002f, .gain = 0.2f, .envelope = kTick, .mode = FilterMode::Highpass, .startHz = 5000.0f});
}

void chime(Synthesizer& s) {
  s.tone({.seconds = 0.5f, .startHz = G6, .gain = 0.5f, .envelope = kBell});
  // The octave above is quieter and decays sooner, so it brightens the strike and leaves the lower
  // note ringing.
  s.tone({.seconds = 0.3f, .startHz = 2.0f * G6, .gain = 0.15f, .envelope = {.attack = 0.002f, .decay = 0.1f, .sustain = 0.0f, .release = 0.2f}});
}

void newScore(Synthesizer& s) {
  const std::array<float, 4> run = {C5, E5, G5, C6};
  for (std::size_t i = 0; i < run.size(); ++i) {
    // Notes of 0.08 s spaced 0.1 s apart leave small gaps, and the last ends at 0.38 s, just
    // before the chord.
    s.tone({.wave = Waveform::Square, .at = 0.1f * static_cast<float>(i), .seconds = 0.08f, .startHz = run[i], .gain = 0.22f,
            .envelope = kPluck, .pulseWidth = 0.3f, .lowpassHz = 4500.0f});
  }
  // The three notes start together at 0.4 s and add up, so each has a modest gain.
  for (float note : {C6, E6, G6}) {
    s.tone({.wave = Waveform::Triangle, .at = 0.4f, .seconds = 0.55f, .startHz = note, .gain = 0.22f,
            .envelope = {.attack = 0.01f, .decay = 0.4f, .sustain = 0.5f, .release = 0.3f}, .vibratoHz = 5.5f, .vibratoDepth = 0.005f});
  }
}

// One row of the effect table. The recipes need no state beyond the synthesizer they are given, so
// a plain function pointer is enough and the table can be constexpr.
struct EffectDef {
  const char* name;
  void (*render)(Synthesizer&);
  /// Loudest sample after levelling; quieter for the soft sounds.
  float peak;
};

// The row number is the slot and also feeds the noise seed, so moving a row renumbers effects and
// changes their noise. Too many rows fail to compile, but too few leave null names and functions,
// so kEffectCount must match.
constexpr std::array<EffectDef, SoundBank::kEffectCount> kEffects = {{
    {"blip", blip, 0.5f},
    {"collect", collect, 0.7f},
    {"level-change", levelChange, 0.7f},
    {"coin-2", coin2, 0.65f},
    {"dead", dead, 0.8f},
    {"bubble-activate", bubbleActivate, 0.7f},
    {"bubble-deactivate", bubbleDeactivate, 0.7f},
    {"magnet-activate", magnetActivate, 0.7f},
    {"magnet-deactivate", magnetDeactivate, 0.7f},
    {"back", back, 0.5f},
    {"hit", hit, 0.85f},
    {"jump", jump, 0.6f},
    {"ground", ground, 0.5f},
    {"air", air, 0.7f},
    {"popup", popup, 0.7f},
    {"hard-click-2", hardClick2, 0.6f},
    {"bubble-click-2", bubbleClick2, 0.6f},
    {"bubble-pop-2", bubblePop2, 0.7f},
    {"hard-click", hardClick1, 0.6f},
    {"bubble-click", bubbleClick1, 0.6f},
    {"bubble-pop", bubblePop1, 0.7f},
    {"false", falseBuzz, 0.7f},
    {"click", click, 0.5f},
    {"chime", chime, 0.7f},
    {"new-score", newScore, 0.8f},
}};

}  // namespace

SoundBank::Clip SoundBank::makeEffect(int slot) {
  // at() throws for a slot outside the table; a negative slot becomes a huge index and throws as
  // well.
  const EffectDef& def = kEffects.at(static_cast<std::size_t>(slot));
  // Each slot gets its own seed, 1004 for slot 4, so its noise repeats from run to run yet differs
  // from that of its neighbours.
  Synthesizer synth(kSampleRate, 1000u + static_cast<std::uint32_t>(slot));
  def.render(synth);
  // Levelling follows the complete render, so the gains inside a recipe set the balance between
  // its layers and def.peak sets the final loudness.
  synth.normalize(def.peak);
  return std::make_shared<const engine::AudioClip>(synth.toClip(def.name));
}

std::string SoundBank::effectName(int slot) { return kEffects.at(static_cast<std::size_t>(slot)).name; }

// Works out the name from the theme list without rendering any audio, and matches the clip from
// makeTrack because compose uses clipName too.
std::string SoundBank::trackName(int track) { return MusicComposer::clipName(themes().at(static_cast<std::size_t>(track))); }

SoundBank::Clip SoundBank::makeTrack(int track) {
  // themes() returns a temporary list that lives until the end of this statement, so the theme
  // reference stays valid while compose runs.
  return std::make_shared<const engine::AudioClip>(MusicComposer(kSampleRate).compose(themes().at(static_cast<std::size_t>(track))));
}

// Builds the list anew on each call, so callers own their copy. The envelopes and the bass defined
// first are those shared between instruments.
std::vector<ThemeDef> SoundBank::themes() {
  const Envelope mallet{.attack = 0.002f, .decay = 0.12f, .sustain = 0.1f, .release = 0.12f};
  const Envelope organ{.attack = 0.01f, .decay = 0.2f, .sustain = 0.7f, .release = 0.06f};
  // The 0.4 s attack suits held chords: at 80 bpm a pad chord lasts about 2.8 s, so it has time to
  // swell.
  const Envelope pad{.attack = 0.4f, .decay = 1.0f, .sustain = 0.7f, .release = 0.6f};
  const Envelope bassPluck{.attack = 0.004f, .decay = 0.15f, .sustain = 0.5f, .release = 0.05f};
  // Short enough for off-beat chords, which last only 0.1 s at 120 bpm.
  const Envelope stab{.attack = 0.003f, .decay = 0.05f, .sustain = 0.3f, .release = 0.05f};
  const Instrument softBass{.wave = Waveform::Triangle, .envelope = bassPluck, .gain = 0.45f, .octave = -1};

  // The position here is the track number, and omitted fields keep their ThemeDef defaults, so a
  // theme without echoMix has no echo. Echo times are close to whole sixteenths of the tempo:
  // three at 100 bpm make 0.45 s, one at 128 bpm about 0.117 s. A new bpm therefore needs a new
  // echoSeconds. Bars should stay even, as the melody is laid out in two-bar phrases.
  return {
      ThemeDef{.name = "snow", .bpm = 100.0f, .bars = 8, .rootNote = 64, .scale = {0, 2, 4, 7, 9}, .progression = {0, 3, 4, 0},
               .lead = {.wave = Waveform::Sine, .envelope = {.attack = 0.002f, .decay = 0.3f, .sustain = 0.0f, .release = 0.4f}, .gain = 0.35f,
                        .octave = 1, .overtone = 0.4f, .overtoneRatio = 2.76f},
               .bass = softBass,
               .harmony = {.wave = Waveform::Triangle, .envelope = pad, .gain = 0.12f},
               .harmonyStyle = HarmonyStyle::Pad,
               .drums = {.kick = 0x0101, .hat = 0x4444, .gain = 0.25f, .hatHz = 9000.0f},
               .echoSeconds = 0.45f, .echoFeedback = 0.35f, .echoMix = 0.3f, .seed = 11},
      ThemeDef{.name = "desert", .bpm = 92.0f, .bars = 8, .rootNote = 62, .scale = {0, 1, 4, 5, 7, 8, 10}, .progression = {0, 1, 0, 6},
               .lead = {.wave = Waveform::Saw, .envelope = kPluck, .gain = 0.3f, .octave = 0, .lowpassHz = 3500.0f, .lowpassEndHz = 600.0f},
               .bass = {.wave = Waveform::Saw, .envelope = bassPluck, .gain = 0.35f, .octave = -1, .lowpassHz = 600.0f},
               .harmony = {.wave = Waveform::Saw, .envelope = kPluck, .gain = 0.12f, .lowpassHz = 2000.0f, .lowpassEndHz = 400.0f},
               .harmonyStyle = HarmonyStyle::Arpeggio,
               .drums = {.kick = 0x0901, .snare = 0x1010, .hat = 0x2222, .gain = 0.35f, .kickHz = 220.0f, .snareHz = 320.0f, .hatHz = 3500.0f},
               .echoSeconds = 0.33f, .echoFeedback = 0.25f, .echoMix = 0.2f, .seed = 23},
      ThemeDef{.name = "jungle", .bpm = 108.0f, .bars = 10, .rootNote = 57, .scale = {0, 3, 5, 7, 10}, .progression = {0, 2, 3, 0},
               .lead = {.wave = Waveform::Sine, .envelope = mallet, .gain = 0.4f, .octave = 1, .overtone = 0.3f, .overtoneRatio = 4.0f},
               .bass = {.wave = Waveform::Sine, .envelope = bassPluck, .gain = 0.5f, .octave = -1},
               .harmony = {.wave = Waveform::Sine, .envelope = mallet, .gain = 0.15f, .overtone = 0.3f, .overtoneRatio = 4.0f},
               .harmonyStyle = HarmonyStyle::Arpeggio,
               .drums = {.kick = 0x0111, .snare = 0x8008, .hat = 0x5555, .gain = 0.35f, .kickHz = 190.0f, .snareHz = 260.0f, .hatHz = 2500.0f},
               .seed = 37},
      ThemeDef{.name = "city", .bpm = 120.0f, .bars = 12, .rootNote = 62, .scale = {0, 2, 3, 5, 7, 9, 10}, .progression = {0, 3, 4, 3},
               .lead = {.wave = Waveform::Square, .envelope = organ, .gain = 0.2f, .octave = 0, .pulseWidth = 0.25f, .vibratoHz = 5.0f,
                        .vibratoDepth = 0.004f, .lowpassHz = 3500.0f},
               .bass = {.wave = Waveform::Saw, .envelope = bassPluck, .gain = 0.35f, .octave = -1, .lowpassHz = 900.0f},
               .harmony = {.wave = Waveform::Square, .envelope = stab, .gain = 0.08f, .pulseWidth = 0.5f, .lowpassHz = 2500.0f},
               .harmonyStyle = HarmonyStyle::Stabs,
               .drums = {.kick = 0x0101, .snare = 0x1010, .hat = 0x5555, .gain = 0.4f},
               .seed = 41},
      ThemeDef{.name = "factory", .bpm = 128.0f, .bars = 12, .rootNote = 52, .scale = {0, 2, 3, 5, 7, 8, 11}, .progression = {0, 5, 3, 4},
               .lead = {.wave = Waveform::Saw, .envelope = organ, .gain = 0.25f, .octave = 1, .detune = 0.008f, .lowpassHz = 2500.0f, .lowpassEndHz = 1200.0f},
               .bass = {.wave = Waveform::Square, .envelope = bassPluck, .gain = 0.3f, .octave = 0, .pulseWidth = 0.4f, .lowpassHz = 700.0f},
               .harmony = {.wave = Waveform::Square, .envelope = {.attack = 0.001f, .decay = 0.03f, .sustain = 0.0f, .release = 0.05f},
                           .gain = 0.12f, .octave = 1, .overtone = 0.6f, .overtoneRatio = 3.3f},
               .harmonyStyle = HarmonyStyle::Stabs,
               .drums = {.kick = 0x1111, .snare = 0x1010, .hat = 0xFFFF, .gain = 0.45f, .kickHz = 130.0f, .snareHz = 150.0f, .hatHz = 6000.0f},
               .echoSeconds = 0.117f, .echoFeedback = 0.3f, .echoMix = 0.15f, .seed = 53},
      ThemeDef{.name = "space", .bpm = 80.0f, .bars = 8, .rootNote = 60, .scale = {0, 2, 4, 6, 7, 9, 11}, .progression = {0, 1, 0, 4},
               .lead = {.wave = Waveform::Sine, .envelope = {.attack = 0.05f, .decay = 0.5f, .sustain = 0.6f, .release = 0.5f}, .gain = 0.35f,
                        .octave = 1, .vibratoHz = 4.0f, .vibratoDepth = 0.01f},
               .bass = {.wave = Waveform::Sine, .envelope = pad, .gain = 0.35f, .octave = -1},
               .harmony = {.wave = Waveform::Saw, .envelope = pad, .gain = 0.1f, .detune = 0.006f, .lowpassHz = 1200.0f},
               .harmonyStyle = HarmonyStyle::Pad,
               .drums = {.kick = 0x0001, .hat = 0x1010, .gain = 0.2f, .kickHz = 90.0f, .hatHz = 10000.0f},
               .echoSeconds = 0.56f, .echoFeedback = 0.5f, .echoMix = 0.4f, .seed = 67},
      ThemeDef{.name = "menu", .bpm = 112.0f, .bars = 8, .rootNote = 60, .scale = {0, 2, 4, 5, 7, 9, 11}, .progression = {0, 4, 5, 3},
               .lead = {.wave = Waveform::Triangle, .envelope = {.attack = 0.004f, .decay = 0.2f, .sustain = 0.4f, .release = 0.1f}, .gain = 0.4f,
                        .octave = 1, .overtone = 0.15f, .overtoneRatio = 2.0f},
               .bass = softBass,
               .harmony = {.wave = Waveform::Square, .envelope = stab, .gain = 0.07f, .pulseWidth = 0.3f, .lowpassHz = 3000.0f},
               .harmonyStyle = HarmonyStyle::Stabs,
               .drums = {.kick = 0x0101, .snare = 0x1010, .hat = 0x4444, .gain = 0.3f},
               .echoSeconds = 0.27f, .echoFeedback = 0.2f, .echoMix = 0.15f, .seed = 79},
  };
}

// Gives the same key for the same parameters. Render functions, scales, progressions, instruments,
// drums and echo are not part of the text, so after changing one of them kRecipeVersion must
// change for the key to differ.
std::uint64_t SoundBank::recipeKey() {
  std::string recipe = std::to_string(kRecipeVersion) + "/" + std::to_string(kSampleRate);
  // to_string writes six decimals, so blip adds "/blip:0.500000"; the separators keep adjacent
  // fields from running together.
  for (const EffectDef& effect : kEffects) recipe += "/" + std::string(effect.name) + ":" + std::to_string(effect.peak);
  for (const ThemeDef& theme : themes()) {
    recipe += "/" + theme.name + ":" + std::to_string(theme.bpm) + ":" + std::to_string(theme.bars) + ":" +
              std::to_string(theme.rootNote) + ":" + std::to_string(theme.seed);
  }
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  // The cast stops a char above 127 from being sign-extended where char is signed, which would
  // change the key between platforms. The product wraps modulo 2^64, as the hash intends.
  for (const char c : recipe) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

// Renders everything before returning, so the whole cost falls on the caller.
SoundBank SoundBank::make() {
  std::vector<Clip> effects;
  // Pushing in ascending order makes each clip's index equal to its slot; the music loop does the
  // same for tracks.
  for (int slot = 0; slot < kEffectCount; ++slot) effects.push_back(makeEffect(slot));
  std::vector<Clip> music;
  // kTrackCount must not exceed the number of themes, or at() in makeTrack throws.
  for (int track = 0; track < kTrackCount; ++track) music.push_back(makeTrack(track));
  return SoundBank(std::move(effects), std::move(music));
}

}  // namespace petrun::game
