/*
 * Makes one sprite surface at a time on a background thread, with mutex_ guarding a state that
 * goes from Idle to Running to Made and back. start() records the job and wakes run(), which makes
 * the surface and signals it; take() or wait() then hands the surface over and frees the worker
 * for the next job.
 */
#include "platform/sdl/RasterWorker.h"

#include <SDL_image.h>

namespace petrun::platform {

SurfacePtr rasteriseSprite(std::string_view bytes, bool svg, engine::PixelSize size) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SurfacePtr surface(svg ? IMG_LoadSizedSVG_RW(rw, size.width, size.height) : IMG_Load_RW(rw, 0));
  SDL_RWclose(rw);
  return surface;
}

RasterWorker::RasterWorker() : thread_([this] { run(); }) {}

RasterWorker::~RasterWorker() {
  {
    // Set under the mutex, so run() cannot miss it between testing its condition and going to
    // sleep.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

bool RasterWorker::idle() const {
  std::lock_guard lock(mutex_);
  return state_ == State::Idle;
}

void RasterWorker::start(std::string_view bytes, bool svg, engine::PixelSize size) {
  {
    std::lock_guard lock(mutex_);
    if (state_ != State::Idle) return;
    bytes_ = bytes;
    svg_ = svg;
    size_ = size;
    state_ = State::Running;
  }
  changed_.notify_all();
}

std::optional<SurfacePtr> RasterWorker::take() {
  std::lock_guard lock(mutex_);
  if (state_ != State::Made) return std::nullopt;
  state_ = State::Idle;
  return std::move(made_);
}

std::optional<SurfacePtr> RasterWorker::wait() {
  std::unique_lock lock(mutex_);
  // Idle ends the wait too, so a call without a job returns at once.
  changed_.wait(lock, [this] { return state_ != State::Running; });
  if (state_ != State::Made) return std::nullopt;
  state_ = State::Idle;
  return std::move(made_);
}

void RasterWorker::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return stopping_ || state_ == State::Running; });
    if (stopping_) return;
    const std::string_view bytes = bytes_;
    const bool svg = svg_;
    const engine::PixelSize size = size_;
    // Unlocked while decoding, so idle() and take() do not block the frame loop meanwhile.
    lock.unlock();
    SurfacePtr surface = rasteriseSprite(bytes, svg, size);
    lock.lock();
    made_ = std::move(surface);
    state_ = State::Made;
    changed_.notify_all();
  }
}

}  // namespace petrun::platform
