#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include "engine/render/RenderTypes.h"
#include "platform/sdl/SdlHandles.h"

namespace petrun::platform {

/// The pixels of a sprite file's content at a pixel size: an SVG rasterised (parsed once, drawn
/// whole), a PNG decoded at its own size; null when it cannot be read. Safe on any thread.
SurfacePtr rasteriseSprite(std::string_view bytes, bool svg, engine::PixelSize size);

/// Makes sprite surfaces on a thread of its own, one at a time.
///
/// Responsible for running one job (rasteriseSprite) away from the frame loop and handing its
/// surface back to the thread that started it. A job is started only while the worker is idle, so
/// at most one surface it made is alive until its owner takes it: preparing art ahead holds one
/// picture's pixels besides the textures, whatever is queued. The bytes of a job must stay
/// alive and unchanged until its surface is taken.
class RasterWorker {
 public:
  RasterWorker();
  ~RasterWorker();
  RasterWorker(const RasterWorker&) = delete;
  RasterWorker& operator=(const RasterWorker&) = delete;

  /// No job running, and none made and not taken.
  bool idle() const;
  /// Starts making `bytes` at `size`; only when idle().
  void start(std::string_view bytes, bool svg, engine::PixelSize size);
  /// The surface of the job started once it is made (null when it could not be made), which
  /// makes the worker idle again; nullopt while it is still being made or when none was started.
  std::optional<SurfacePtr> take();
  /// Waits until the job started is made and takes it; nullopt when none was started.
  std::optional<SurfacePtr> wait();

 private:
  enum class State { Idle, Running, Made };
  void run();

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  State state_ = State::Idle;
  bool stopping_ = false;
  std::string_view bytes_;
  bool svg_ = false;
  engine::PixelSize size_;
  SurfacePtr made_;
  std::thread thread_;
};

}  // namespace petrun::platform
