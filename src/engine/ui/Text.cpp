/*
 * Remembers the last fit: fitIsFor compares its inputs with the stored key, the text last so
 * cheaper differences end the check first, and refit replaces key and fit together.
 */
#include "engine/ui/Text.h"

namespace petrun::engine {

bool Text::fitIsFor(int room, int pixelSize, int minPixelSize) const {
  const FitKey& last = fitKey_;
  return last.room == room && last.pixelSize == pixelSize && last.minPixelSize == minPixelSize && last.bold == bold_ &&
         last.effect == effect_ && last.text == text_;
}

void Text::refit(int room, int pixelSize, int minPixelSize, const TextWidth& width) const {
  fitKey_ = {text_, room, pixelSize, minPixelSize, bold_, effect_};
  fit_ = fitTextToWidth(text_, static_cast<float>(room), pixelSize, minPixelSize, width);
}

}  // namespace petrun::engine
