#pragma once

#include <functional>

#include "engine/device/Display.h"
#include "platform/sdl/FrameLimiter.h"
#include "platform/sdl/SdlVideo.h"

namespace petrun::platform {

/// The part of a screen of the given size (pixels) not covered by notches or rounded corners, with
/// the origin at the bottom left.
using SafeAreaOf = std::function<engine::PixelRect(engine::PixelSize screen)>;

/// The Display of an SDL window: its drawable size, its safe area (all of it unless the host
/// says otherwise), full screen, and the frame limiter's target.
class SdlDisplay final : public engine::Display {
 public:
  SdlDisplay(SdlVideo& video, FrameLimiter& limiter, SafeAreaOf safeArea = {})
      : video_(video), limiter_(limiter), safeArea_(std::move(safeArea)) {}

  engine::PixelSize screenSize() const override;
  engine::PixelRect safeArea() const override;
  void setTargetFrameRate(int framesPerSecond) override { limiter_.setTargetFrameRate(framesPerSecond); }
  int targetFrameRate() const override { return limiter_.targetFrameRate(); }
  void setFullScreen(bool fullScreen) override { video_.setFullScreen(fullScreen); }
  bool fullScreen() const override { return video_.fullScreen(); }

 private:
  SdlVideo& video_;
  FrameLimiter& limiter_;
  SafeAreaOf safeArea_;
};

}  // namespace petrun::platform
