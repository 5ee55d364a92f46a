#pragma once

#include <filesystem>
#include <vector>

#include "engine/render/RenderSystem.h"
#include "engine/ui/UiEventSystem.h"
#include "platform/sdl/FrameLimiter.h"
#include "platform/sdl/SdlClipboard.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlEventPump.h"
#include "platform/sdl/SdlRenderDevice.h"
#include "platform/sdl/SdlUrlOpener.h"
#include "platform/sdl/SdlVideo.h"

namespace petrun::engine {
class Engine;
}

namespace petrun::platform {

struct SdlFrontendDef {
  SdlVideoDef video;
  /// Folders searched for sprites, in order (normally the resources' sprites folder).
  std::vector<std::filesystem::path> spriteFolders;
  /// Where the first frame's large rasterised sprites are kept for later starts; none when empty.
  std::filesystem::path rasterCacheFolder{};
  /// Windowed runs wait for this frame rate; 0 or less runs as fast as possible.
  int targetFrameRate = 60;
  /// Headless runs also wait for the target frame rate, so the game's clock keeps pace with the
  /// wall clock (a script's waits then last as long as a player's).
  bool pacedHeadless = false;
};

/// Seconds of the two parts of one frame's work (the wait for the frame not counted): on the
/// wall clock, and on the frame loop thread's own CPU clock (what the work cost, however busy the
/// machine; 0 where the system has no such clock).
struct FrameTiming {
  /// The engine frame: events, UI routing, components, physics.
  double logicSeconds = 0.0;
  /// The render pass with the present.
  double drawSeconds = 0.0;
  double logicCpuSeconds = 0.0;
  double drawCpuSeconds = 0.0;
};

/// The engine's front end on SDL: a window (or a headless offscreen frame), its input and
/// drawing, and the frame loop.
///
/// Responsible for owning and wiring the SDL backends: each frame pumps SDL's events and
/// routes the pointer to the UI (one engine frame hook, in that order), runs the engine frame
/// (the real, capped frame time paced by the frame limiter when windowed; the engine's fixed
/// frame time when headless, paced on request), then draws it with the render pass, and keeps the
/// longest wall time a frame's work took (the wait for the next frame not counted). Its display, clipboard,
/// URL opener and sprite preparer (the render pass) are offered to the engine's services while it exists. The engine must outlive it.
class SdlFrontend {
 public:
  SdlFrontend(engine::Engine& engine, SdlFrontendDef def);
  ~SdlFrontend();
  SdlFrontend(const SdlFrontend&) = delete;
  SdlFrontend& operator=(const SdlFrontend&) = delete;

  void runFrame();
  /// Runs frames until quit is requested or `maxFrames` ran (0: no limit), then delivers the
  /// application quit once. Returns the number of frames run.
  int run(int maxFrames = 0);

  /// Wall-clock seconds of the slowest frame so far: the engine frame and its drawing.
  double longestFrameSeconds() const { return longestFrameSeconds_; }
  /// What the last frame's work took.
  const FrameTiming& lastFrame() const { return lastFrame_; }

  SdlVideo& video() { return video_; }
  SdlRenderDevice& device() { return device_; }
  engine::RenderSystem& renderSystem() { return render_; }
  engine::UiEventSystem& ui() { return ui_; }
  engine::Display& display() { return display_; }
  engine::Clipboard& clipboard() { return clipboard_; }
  engine::UrlOpener& urlOpener() { return urlOpener_; }

 private:
  engine::Engine& engine_;
  SdlVideo video_;
  SdlRenderDevice device_;
  FrameLimiter limiter_;
  SdlDisplay display_;
  SdlClipboard clipboard_;
  SdlUrlOpener urlOpener_;
  engine::UiEventSystem ui_;
  SdlEventPump pump_;
  engine::RenderSystem render_;
  int frameHook_ = 0;
  bool pacedHeadless_ = false;
  double longestFrameSeconds_ = 0.0;
  FrameTiming lastFrame_;
};

}  // namespace petrun::platform
