#pragma once

#include <string>

#include <SDL.h>

namespace petrun::platform {

struct SdlVideoDef {
  int width = 1280;   ///< window (or offscreen frame) size in pixels
  int height = 720;
  std::string title = "Pet Run";
  /// No visible window: SDL's dummy video driver and the software renderer, so frames can
  /// still be drawn and saved as screenshots.
  bool headless = false;
  bool vsync = false;
};

/// SDL video, image and font libraries, one window and its renderer.
///
/// Responsible for initialising and shutting down SDL's video, SDL_image and SDL_ttf, creating
/// the resizable window (hidden when headless) and a renderer for it (accelerated when possible,
/// software when headless or as a fallback), resizing and switching full screen. Throws
/// std::runtime_error when SDL cannot start.
class SdlVideo {
 public:
  explicit SdlVideo(const SdlVideoDef& def);
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  bool headless() const { return headless_; }
  /// SDL's software renderer (always when headless; a fallback otherwise).
  bool softwareRenderer() const { return software_; }

  void setWindowSize(int width, int height);
  /// Full screen at the desktop's resolution, or back to the window.
  void setFullScreen(bool fullScreen);
  bool fullScreen() const;
  void toggleFullScreen() { setFullScreen(!fullScreen()); }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool headless_ = false;
  bool software_ = false;
};

}  // namespace petrun::platform
