#pragma once

#include "engine/render/RenderTypes.h"

namespace petrun::engine {

/// The screen the game draws on, as the game may query and adjust it.
class Display {
 public:
  virtual ~Display() = default;
  /// The drawable size in pixels.
  virtual PixelSize screenSize() const = 0;
  /// The part of the screen not covered by notches or rounded corners, in pixels with the
  /// origin at the bottom left (as UI anchors count). A desktop window is safe everywhere.
  virtual PixelRect safeArea() const = 0;
  /// Frames per second the app aims for; 0 or less means as fast as possible.
  virtual void setTargetFrameRate(int framesPerSecond) = 0;
  virtual int targetFrameRate() const = 0;
  virtual void setFullScreen(bool fullScreen) = 0;
  virtual bool fullScreen() const = 0;
};

}  // namespace petrun::engine
