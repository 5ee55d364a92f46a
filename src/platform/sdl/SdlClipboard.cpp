/*
 * Copies clipboard text between SDL's C strings and std::string, freeing the buffer SDL hands out
 * once it is copied.
 */
#include "platform/sdl/SdlClipboard.h"

#include <SDL.h>

namespace petrun::platform {

std::string SdlClipboard::text() {
  char* raw = SDL_GetClipboardText();
  std::string text = raw != nullptr ? raw : "";
  SDL_free(raw);
  return text;
}

void SdlClipboard::setText(std::string_view text) { SDL_SetClipboardText(std::string(text).c_str()); }

}  // namespace petrun::platform
