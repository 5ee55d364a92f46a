/*
 * Builds the SDL backends, offers them to the engine as services and drives the frame loop. The
 * constructor registers a frame hook that pumps events and routes the pointer inside the engine's
 * own frame. runFrame() waits for its turn, runs the engine and draws, timing both parts; run()
 * repeats it until a quit or the frame limit.
 */
#include "platform/sdl/SdlFrontend.h"

#include <time.h>

#include <algorithm>
#include <chrono>

#include "engine/core/Engine.h"

namespace petrun::platform {
namespace {

/// CPU seconds this thread has run; 0 where the system cannot tell.
double threadCpuSeconds() {
  timespec now{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) return 0.0;
  // Whole seconds plus nanoseconds: 2 s and 500,000,000 ns give 2.5.
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

SdlFrontend::SdlFrontend(engine::Engine& engine, SdlFrontendDef def)
    : engine_(engine),
      video_(def.video),
      device_(video_.renderer(), SdlRenderDeviceDef{.spriteFolders = std::move(def.spriteFolders),
                                                         .rasterCacheFolder = std::move(def.rasterCacheFolder),
                                                         .log = &engine.log()}),
      display_(video_, limiter_),
      urlOpener_(&engine.log(), def.video.headless),
      ui_(engine, [this] { return device_.outputSize(); }, false),
      pump_(engine, video_, &ui_),
      render_(device_, &engine.log()),
      pacedHeadless_(def.pacedHeadless) {
  limiter_.setTargetFrameRate(def.targetFrameRate);
  engine_.services().provide<engine::Display>(&display_);
  engine_.services().provide<engine::Clipboard>(&clipboard_);
  engine_.services().provide<engine::UrlOpener>(&urlOpener_);
  engine_.services().provide<engine::SpritePreparer>(&render_);
  frameHook_ = engine_.addFrameHook([this] {
    pump_.pump();
    ui_.routePointer();
  });
}

SdlFrontend::~SdlFrontend() {
  // The hook captures this, so it must be gone before the members it uses are destroyed; the
  // services below point at members too.
  engine_.removeFrameHook(frameHook_);
  engine_.services().provide<engine::Display>(nullptr);
  engine_.services().provide<engine::Clipboard>(nullptr);
  engine_.services().provide<engine::UrlOpener>(nullptr);
  engine_.services().provide<engine::SpritePreparer>(nullptr);
}

void SdlFrontend::runFrame() {
  using Clock = std::chrono::steady_clock;
  const bool headless = video_.headless();
  // The wait comes before the start time is taken, so it does not count as work. Headless frames
  // use the wait for pacing alone and drop the elapsed time.
  const double elapsed = headless && !pacedHeadless_ ? 0.0 : limiter_.waitForNextFrame();
  const Clock::time_point start = Clock::now();
  const double startCpu = threadCpuSeconds();
  if (headless) {
    engine_.runFrames(1);
  } else {
    engine_.frame(static_cast<float>(elapsed));
  }
  const Clock::time_point drawn = Clock::now();
  const double drawnCpu = threadCpuSeconds();
  render_.draw(engine_);
  const Clock::time_point end = Clock::now();
  const double endCpu = threadCpuSeconds();
  lastFrame_ = {std::chrono::duration<double>(drawn - start).count(), std::chrono::duration<double>(end - drawn).count(),
                drawnCpu - startCpu, endCpu - drawnCpu};
  longestFrameSeconds_ = std::max(longestFrameSeconds_, std::chrono::duration<double>(end - start).count());
}

int SdlFrontend::run(int maxFrames) {
  int frames = 0;
  // Quit is tested before each frame, so a request made during a frame still lets that frame be
  // drawn.
  while (!engine_.quitRequested() && (maxFrames <= 0 || frames < maxFrames)) {
    runFrame();
    ++frames;
  }
  engine_.applicationQuit();
  return frames;
}

}  // namespace petrun::platform
