/*
 * Starts SDL, its image and font libraries, a window and a renderer in a fixed order, and takes
 * them down again in the destructor. Hints come first, because SDL reads the video driver and
 * signal hints while it starts. Full screen is not remembered here but asked of SDL each time.
 */
#include "platform/sdl/SdlVideo.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <stdexcept>

namespace petrun::platform {
namespace {

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what + ": " + SDL_GetError()); }

}  // namespace

SdlVideo::SdlVideo(const SdlVideoDef& def) : headless_(def.headless) {
  if (headless_) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  } else {
    // Undoes the dummy driver a headless instance may have set earlier in the same process.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // Termination signals are the app's to handle (it ends even a frame held up by long work); left
  // to SDL they would only queue a quit event for the next frame.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) fail("SDL video cannot start");
  IMG_Init(IMG_INIT_PNG);
  if (TTF_Init() != 0) fail("SDL_ttf cannot start");

  const Uint32 flags = headless_ ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  window_ = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, def.width, def.height,
                             flags);
  if (window_ == nullptr) fail("SDL window cannot be created");
  if (!headless_) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | (def.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
  }
  // Reached with no renderer both when headless, where none was tried, and when the accelerated
  // one failed.
  if (renderer_ == nullptr) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    software_ = true;
  }
  if (renderer_ == nullptr) fail("SDL renderer cannot be created");
}

SdlVideo::~SdlVideo() {
  // The renderer draws into the window, so it goes first.
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  TTF_Quit();
  IMG_Quit();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlVideo::setWindowSize(int width, int height) {
  if (fullScreen()) setFullScreen(false);
  SDL_SetWindowSize(window_, width, height);
}

void SdlVideo::setFullScreen(bool fullScreen) {
  SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// The constant includes the plain full-screen bit, so either kind of full screen answers true.
bool SdlVideo::fullScreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

}  // namespace petrun::platform
