/*
 * Passes an address to SDL and returns whether SDL took it; a headless run returns false before
 * reaching SDL.
 */
#include "platform/sdl/SdlUrlOpener.h"

#include <SDL.h>

#include <string>

#include "engine/services/Log.h"

namespace petrun::platform {

bool SdlUrlOpener::openUrl(std::string_view url) {
  if (headless_) {
    if (log_) log_->info("Headless run: no browser opened for " + std::string(url));
    return false;
  }
  // SDL wants a null-terminated string, which a string_view does not promise.
  const bool ok = SDL_OpenURL(std::string(url).c_str()) == 0;
  if (!ok && log_) log_->warning("Cannot open " + std::string(url) + ": " + SDL_GetError());
  return ok;
}

}  // namespace petrun::platform
