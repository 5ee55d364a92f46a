#pragma once

#include <optional>
#include <string_view>

namespace petrun::engine {

/// The standard easing curves, named as they are written in code and data ("easeOutBack").
enum class Ease {
  linear,
  easeInSine, easeOutSine, easeInOutSine,
  easeInQuad, easeOutQuad, easeInOutQuad,
  easeInCubic, easeOutCubic, easeInOutCubic,
  easeInQuart, easeOutQuart, easeInOutQuart,
  easeInQuint, easeOutQuint, easeInOutQuint,
  easeInExpo, easeOutExpo, easeInOutExpo,
  easeInCirc, easeOutCirc, easeInOutCirc,
  easeInBack, easeOutBack, easeInOutBack,
  easeInElastic, easeOutElastic, easeInOutElastic,
  easeInBounce, easeOutBounce, easeInOutBounce,
};

/// The eased fraction for a time fraction t (clamped to 0..1). Every curve gives exactly 0 at
/// t = 0 and exactly 1 at t = 1; back and elastic curves overshoot in between.
float evaluate(Ease ease, float t);
/// The curve with this exact name; nullopt for an unknown name.
std::optional<Ease> easeByName(std::string_view name);
std::string_view easeName(Ease ease);

}  // namespace petrun::engine
