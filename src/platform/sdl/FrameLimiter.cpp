#include "platform/sdl/FrameLimiter.h"

#include <SDL.h>

namespace petrun::platform {
namespace {

double sdlSeconds() {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// SDL_Delay sleeps whole milliseconds and may oversleep by one: it sleeps the bulk and the
// last millisecond is left to the caller's polling.
void sdlSleep(double seconds) {
  const auto ms = static_cast<Uint32>(seconds * 1000.0);
  SDL_Delay(ms > 1 ? ms - 1 : 0);
}

}  // namespace

FrameLimiter::FrameLimiter() : FrameLimiter(sdlSeconds, sdlSleep) {}

FrameLimiter::FrameLimiter(Clock clock, Sleep sleep) : clock_(std::move(clock)), sleep_(std::move(sleep)) {}

double FrameLimiter::waitForNextFrame() {
  double now = clock_();
  if (lastFrameAt_ < 0.0) lastFrameAt_ = now;
  if (targetFrameRate_ > 0) {
    const double period = 1.0 / targetFrameRate_;
    if (nextFrameAt_ < 0.0 || now - nextFrameAt_ > period) nextFrameAt_ = now;
    while (now < nextFrameAt_) {
      sleep_(nextFrameAt_ - now);
      now = clock_();
    }
    nextFrameAt_ += period;
  }
  const double elapsed = now - lastFrameAt_;
  lastFrameAt_ = now;
  return elapsed;
}

double FrameLimiter::sinceLastFrame() {
  const double now = clock_();
  const double elapsed = lastFrameAt_ < 0.0 ? 0.0 : now - lastFrameAt_;
  lastFrameAt_ = now;
  return elapsed;
}

}  // namespace petrun::platform
