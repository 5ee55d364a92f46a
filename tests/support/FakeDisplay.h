/*
 * Stands in for the device's display in tests: the test sets the screen size and safe area that
 * the game reads, and the frame rate and full-screen flag the game sets can be read back.
 */
#pragma once

#include "engine/device/Display.h"

namespace petrun::test {

/// A display whose screen size and safe area a test chooses; it records what the game sets.
class FakeDisplay final : public engine::Display {
 public:
  // Until setScreen is called the safe area covers the whole screen, by default 0, 0, 1280, 720.
  explicit FakeDisplay(engine::PixelSize size = {1280, 720}) : size_(size), safeArea_{0.0f, 0.0f, static_cast<float>(size.width), static_cast<float>(size.height)} {}

  // Both values are stored as given, with no check that the area fits the screen.
  void setScreen(engine::PixelSize size, engine::PixelRect safeArea) {
    size_ = size;
    safeArea_ = safeArea;
  }

  engine::PixelSize screenSize() const override { return size_; }
  engine::PixelRect safeArea() const override { return safeArea_; }
  void setTargetFrameRate(int framesPerSecond) override { targetFrameRate_ = framesPerSecond; }
  int targetFrameRate() const override { return targetFrameRate_; }
  void setFullScreen(bool fullScreen) override { fullScreen_ = fullScreen; }
  bool fullScreen() const override { return fullScreen_; }

 private:
  engine::PixelSize size_;
  engine::PixelRect safeArea_;
  int targetFrameRate_ = 0;
  bool fullScreen_ = false;
};

}  // namespace petrun::test
