/*
 * Runs a number and a fill bar from one value to another as a per-frame routine, and reads a shown
 * number back so that the next count can start from it.
 */
#include "game/menu/AnimateValue.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "protocol/PlayerJson.h"

namespace petrun::game {

namespace {

engine::Routine countTo(const engine::Time& time, float from, float to, float duration, engine::Text* text,
                        engine::Image* image) {
  for (float elapsed = 0;; elapsed += time.deltaTime()) {
    // Leaving before the division means a duration of 0 goes straight to the final values below.
    if (elapsed >= duration) break;
    const float value = from + std::clamp(elapsed / duration, 0.0f, 1.0f) * (to - from);
    if (image) image->setFillAmount(value);
    // The cast drops the fraction: halfway from 0 to 12.5 the text reads "6", and at the end
    // "12.5".
    if (text) text->setText(std::to_string(static_cast<int64_t>(value)));
    co_await engine::nextFrame();
  }
  if (image) image->setFillAmount(to);
  if (text) text->setText(protocol::player_json::formatFloat(to));
}

}  // namespace

engine::RoutineHandle AnimateValue(engine::Component& owner, float from, float to, float duration, engine::Text* text,
                                   engine::Image* image) {
  return owner.startRoutine(countTo(owner.time(), from, to, duration, text, image));
}

int32_t shownWholeNumber(const engine::Text* text) {
  if (text == nullptr) return 0;
  const std::string& shown = text->text();
  int32_t value = 0;
  const auto [end, error] = std::from_chars(shown.data(), shown.data() + shown.size(), value);
  // The whole text must parse: "12.5" stops at the point and gives 0.
  return error == std::errc{} && end == shown.data() + shown.size() ? value : 0;
}

}  // namespace petrun::game
