#pragma once

#include <cstdint>

namespace petrun::engine {
class Component;
class Image;
struct RoutineHandle;
class Text;
}  // namespace petrun::engine

namespace petrun::game {

/// Counts `text` (and the fill amount of `image`) from `from` up or down to `to` over `duration`
/// seconds of scaled time, as a routine of `owner`: whole numbers on the way, then `to` in its
/// shortest decimal form (so a final 12.5 shows its fraction). Either target may be null; both
/// must live at least as long as the routine (they normally sit in the owner's scene).
engine::RoutineHandle AnimateValue(engine::Component& owner, float from, float to, float duration, engine::Text* text,
                                   engine::Image* image);

/// The whole number a text shows (where the next count starts from), or 0 when it shows anything else.
int32_t shownWholeNumber(const engine::Text* text);

}  // namespace petrun::game
