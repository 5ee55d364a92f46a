/*
 * Maps a time fraction to an eased fraction and translates curves to and from their names.
 * evaluate() handles the end points and anything outside them, so the formulas in inner() see only
 * values strictly between 0 and 1. The name table serves both lookups, and nothing here holds
 * mutable state.
 */
#include "engine/tween/Ease.h"

#include <array>
#include <cmath>
#include <utility>

namespace petrun::engine {

namespace {

constexpr float pi = 3.14159265358979f;
constexpr float backOvershoot = 1.70158f;
// easeInOutBack squeezes each half to half height, which would halve its overshoot too. The larger
// constant makes up for it: both easeInBack and easeInOutBack dip to about -0.1.
constexpr float backInOutOvershoot = backOvershoot * 1.525f;

// Four parabolas with the same steepness, each shifted to its own low point (0, 0.75, 0.9375,
// 0.984375). As n equals d * d, neighbouring arcs meet at 1. For t = 0.5 the second arc applies: t
// becomes about -0.0455, giving 0.015625 + 0.75 = 0.765625.
float outBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

/// The curves between the end points, which evaluate() pins to exactly 0 and 1.
float inner(Ease ease, float t) {
  // There is no default case, so compilers that check enum switches can report a curve without a
  // formula.
  switch (ease) {
    case Ease::linear: return t;
    case Ease::easeInSine: return 1.0f - std::cos(t * pi / 2.0f);
    case Ease::easeOutSine: return std::sin(t * pi / 2.0f);
    case Ease::easeInOutSine: return -(std::cos(pi * t) - 1.0f) / 2.0f;
    case Ease::easeInQuad: return t * t;
    case Ease::easeOutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
    // In-out curves run the "in" shape at double speed and half height, then its mirror image,
    // meeting at 0.5. Here t = 0.25 gives 0.125 and t = 0.75 gives 0.875. The leading factor
    // doubles with each power: 2, 4, 8, 16.
    case Ease::easeInOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
    case Ease::easeInCubic: return t * t * t;
    case Ease::easeOutCubic: return 1.0f - std::pow(1.0f - t, 3.0f);
    case Ease::easeInOutCubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
    case Ease::easeInQuart: return t * t * t * t;
    case Ease::easeOutQuart: return 1.0f - std::pow(1.0f - t, 4.0f);
    case Ease::easeInOutQuart: return t < 0.5f ? 8.0f * std::pow(t, 4.0f) : 1.0f - std::pow(-2.0f * t + 2.0f, 4.0f) / 2.0f;
    case Ease::easeInQuint: return std::pow(t, 5.0f);
    case Ease::easeOutQuint: return 1.0f - std::pow(1.0f - t, 5.0f);
    case Ease::easeInOutQuint: return t < 0.5f ? 16.0f * std::pow(t, 5.0f) : 1.0f - std::pow(-2.0f * t + 2.0f, 5.0f) / 2.0f;
    // The formula itself gives 2^-10, about 0.001, at t = 0; evaluate() supplies the exact 0.
    case Ease::easeInExpo: return std::pow(2.0f, 10.0f * t - 10.0f);
    case Ease::easeOutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::easeInOutExpo:
      return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
    case Ease::easeInCirc: return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::easeOutCirc: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::easeInOutCirc:
      return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                      : (std::sqrt(1.0f - std::pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) / 2.0f;
    // The subtracted square wins early on, which pulls the curve below 0: t = 0.5 gives about
    // -0.088.
    case Ease::easeInBack: return (backOvershoot + 1.0f) * t * t * t - backOvershoot * t * t;
    case Ease::easeOutBack:
      return 1.0f + (backOvershoot + 1.0f) * std::pow(t - 1.0f, 3.0f) + backOvershoot * std::pow(t - 1.0f, 2.0f);
    case Ease::easeInOutBack:
      return t < 0.5f
                 ? (std::pow(2.0f * t, 2.0f) * ((backInOutOvershoot + 1.0f) * 2.0f * t - backInOutOvershoot)) / 2.0f
                 : (std::pow(2.0f * t - 2.0f, 2.0f) * ((backInOutOvershoot + 1.0f) * (t * 2.0f - 2.0f) + backInOutOvershoot) +
                    2.0f) / 2.0f;
    case Ease::easeInElastic:
      return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * (2.0f * pi / 3.0f));
    // A sine with period 0.3 fades out around 1. At t = 0.15 the sine peaks and the result is 1 +
    // 2^-1.5, about 1.354.
    case Ease::easeOutElastic:
      return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * (2.0f * pi / 3.0f)) + 1.0f;
    case Ease::easeInOutElastic: {
      // The wave is -1 at t = 0.5, so both branches give 0.5 there and the halves join.
      const float wave = std::sin((20.0f * t - 11.125f) * (2.0f * pi / 4.5f));
      return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) * wave) / 2.0f
                      : (std::pow(2.0f, -20.0f * t + 10.0f) * wave) / 2.0f + 1.0f;
    }
    // The "in" bounce is the "out" bounce turned around in both time and value.
    case Ease::easeInBounce: return 1.0f - outBounce(1.0f - t);
    case Ease::easeOutBounce: return outBounce(t);
    case Ease::easeInOutBounce:
      return t < 0.5f ? (1.0f - outBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + outBounce(2.0f * t - 1.0f)) / 2.0f;
  }
  return t;
}

// A new curve needs a row here and a larger array size; without a row, easeByName() cannot find it
// and easeName() calls it "linear".
constexpr std::array<std::pair<std::string_view, Ease>, 31> names{{
    {"linear", Ease::linear},
    {"easeInSine", Ease::easeInSine}, {"easeOutSine", Ease::easeOutSine}, {"easeInOutSine", Ease::easeInOutSine},
    {"easeInQuad", Ease::easeInQuad}, {"easeOutQuad", Ease::easeOutQuad}, {"easeInOutQuad", Ease::easeInOutQuad},
    {"easeInCubic", Ease::easeInCubic}, {"easeOutCubic", Ease::easeOutCubic}, {"easeInOutCubic", Ease::easeInOutCubic},
    {"easeInQuart", Ease::easeInQuart}, {"easeOutQuart", Ease::easeOutQuart}, {"easeInOutQuart", Ease::easeInOutQuart},
    {"easeInQuint", Ease::easeInQuint}, {"easeOutQuint", Ease::easeOutQuint}, {"easeInOutQuint", Ease::easeInOutQuint},
    {"easeInExpo", Ease::easeInExpo}, {"easeOutExpo", Ease::easeOutExpo}, {"easeInOutExpo", Ease::easeInOutExpo},
    {"easeInCirc", Ease::easeInCirc}, {"easeOutCirc", Ease::easeOutCirc}, {"easeInOutCirc", Ease::easeInOutCirc},
    {"easeInBack", Ease::easeInBack}, {"easeOutBack", Ease::easeOutBack}, {"easeInOutBack", Ease::easeInOutBack},
    {"easeInElastic", Ease::easeInElastic}, {"easeOutElastic", Ease::easeOutElastic},
    {"easeInOutElastic", Ease::easeInOutElastic},
    {"easeInBounce", Ease::easeInBounce}, {"easeOutBounce", Ease::easeOutBounce}, {"easeInOutBounce", Ease::easeInOutBounce},
}};

}  // namespace

float evaluate(Ease ease, float t) {
  // Written as a negation so that NaN, for which every comparison is false, also gives 0.
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return inner(ease, t);
}

std::optional<Ease> easeByName(std::string_view name) {
  for (const auto& [easeText, ease] : names) {
    if (easeText == name) return ease;
  }
  return std::nullopt;
}

std::string_view easeName(Ease ease) {
  for (const auto& [easeText, value] : names) {
    if (value == ease) return easeText;
  }
  return "linear";
}

}  // namespace petrun::engine
