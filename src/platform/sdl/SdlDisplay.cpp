/*
 * Reports the renderer's output size in pixels and derives the safe area from it: the whole output
 * unless a safeArea_ function is set.
 */
#include "platform/sdl/SdlDisplay.h"

namespace petrun::platform {

engine::PixelSize SdlDisplay::screenSize() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(video_.renderer(), &w, &h);
  return {w, h};
}

engine::PixelRect SdlDisplay::safeArea() const {
  const engine::PixelSize size = screenSize();
  if (safeArea_) return safeArea_(size);
  return {0.0f, 0.0f, static_cast<float>(size.width), static_cast<float>(size.height)};
}

}  // namespace petrun::platform
