#pragma once

#include <memory>

#include "app/CommandLine.h"
#include "engine/services/Log.h"
#include "platform/desktop/TerminationSignals.h"

namespace petrun::engine {
class SceneManager;
}
namespace petrun::platform {
class SdlFrontend;
}

namespace petrun::app {

/// Sets the process's allocator up as the game runs: blocks of 128 KiB and more (textures, text
/// images, sound copies) get their own mapping, given back to the system when freed. Left to
/// itself the allocator raises that threshold after each such free, and freed textures then stay
/// resident in the heap as free space. Call before anything is allocated in earnest.
void configureAllocator();

/// The running game: its services, backends and scenes for one app run.
///
/// Responsible for wiring: the log, the data folder, the deployment settings, the engine, the
/// platform backends (SDL window or headless frame, OpenAL or silence, controller rumble, HTTP),
/// the game data manager and the scenes; then for running frames until quit, which a termination
/// signal (SIGTERM, SIGINT, SIGHUP) requests at the next frame. Construction
/// throws std::runtime_error with a message for the console when something cannot start.
class App {
 public:
  explicit App(const AppOptions& options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  /// Runs until quit (or --max-frames); returns the process exit code.
  int run();
  /// The front end, for a benchmark that runs the frame loop itself (frame by frame).
  platform::SdlFrontend& frontend();

 private:
  struct Parts;
  void startScript(const std::filesystem::path& file);
  void registerScenes(engine::SceneManager& scenes);
  void openFirstScene(const std::string& requested);
  /// First made and last gone: a termination signal ends the frames at once and, should they or
  /// the teardown then take long, the process.
  platform::TerminationSignals signals_;
  AppOptions options_;
  engine::Log log_;
  std::unique_ptr<Parts> parts_;
};

}  // namespace petrun::app
