#pragma once

#include "engine/device/Display.h"
#include "platform/sdl/FrameLimiter.h"
#include "platform/sdl/SdlVideo.h"

namespace petrun::platform {

/// The Display of an SDL window: its drawable size, full screen, and the frame limiter's target.
class SdlDisplay final : public engine::Display {
 public:
  SdlDisplay(SdlVideo& video, FrameLimiter& limiter) : video_(video), limiter_(limiter) {}

  engine::PixelSize screenSize() const override;
  engine::PixelRect safeArea() const override;
  void setTargetFrameRate(int framesPerSecond) override { limiter_.setTargetFrameRate(framesPerSecond); }
  int targetFrameRate() const override { return limiter_.targetFrameRate(); }
  void setFullScreen(bool fullScreen) override { video_.setFullScreen(fullScreen); }
  bool fullScreen() const override { return video_.fullScreen(); }

 private:
  SdlVideo& video_;
  FrameLimiter& limiter_;
};

}  // namespace petrun::platform
