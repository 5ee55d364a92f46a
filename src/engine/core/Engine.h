#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/ServiceRegistry.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/services/Log.h"
#include "engine/services/Preferences.h"
#include "engine/services/Resources.h"
#include "engine/tween/Tweens.h"

namespace petrun::engine {

/// How an Engine is set up.
struct EngineDef {
  /// Seconds per frame of the headless driver (runFrames).
  float fixedFrameTime = 1.0f / 60.0f;
  /// Longest frame the clocks advance by, in seconds; a longer real frame is cut to this.
  float maxFrameTime = 0.1f;
  /// Where preferences.json lives (created on the first preference set; empty = working folder).
  std::filesystem::path dataFolder{};
  /// Root folder of the built-in resources.
  std::filesystem::path resourceRoot{};
  /// Destination of developer messages; null gives the engine a log of its own with no output.
  Log* log = nullptr;
  /// Seed of random(); the same seed and frame time replay a run exactly.
  std::uint64_t seed = 1;
};

/// The runtime: owns the clocks, input, scenes and services, and runs frames.
///
/// Responsible for the order of one frame (see frame()) and for the application-level events
/// (focus, quit). Everything runs on the thread that calls frame().
class Engine {
 public:
  explicit Engine(EngineDef def = {});
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  /// Destroys every scene, running onDisable/onDestroy.
  ~Engine();

  Time& time() { return time_; }
  Input& input() { return input_; }
  SceneManager& scenes() { return *scenes_; }
  Log& log() { return *log_; }
  Preferences& preferences() { return preferences_; }
  Resources& resources() { return resources_; }
  const std::filesystem::path& dataFolder() const { return def_.dataFolder; }
  Tweens& tweens() { return tweens_; }
  PhysicsWorld& physics() { return physics_; }
  Lifecycle& lifecycle() { return lifecycle_; }
  /// The one generator every game draw goes through.
  Random& random() { return random_; }
  /// Platform facilities provided by the app (display, HTTP, audio device...).
  ServiceRegistry& services() { return services_; }
  const EngineDef& def() const { return def_; }

  /// Runs one whole frame that took `frameSeconds` of real time.
  void frame(float frameSeconds);
  /// The headless driver: n frames of def().fixedFrameTime each.
  void runFrames(int n);
  /// True while frame() runs.
  bool inFrame() const { return inFrame_; }

  /// Runs once per frame before any component hook (platform event pump, web replies).
  /// The hook may add or remove hooks. Returns an id for removeFrameHook.
  int addFrameHook(std::function<void()> hook);
  void removeFrameHook(int id);

  void applicationFocus(bool focused) { lifecycle_.applicationFocus(focused); }
  void applicationQuit() { lifecycle_.applicationQuit(); }
  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

 private:
  struct FrameHook {
    int id;
    std::function<void()> run;
    bool removed = false;
  };
  void runFrameHooks();
  void fixedStep();

  EngineDef def_;
  Log ownLog_;
  Log* log_;
  Time time_;
  Input input_;
  Preferences preferences_;
  Resources resources_;
  Lifecycle lifecycle_;
  Random random_;
  ServiceRegistry services_;
  Tweens tweens_;
  // Before the scenes: bodies are released while the scenes are destroyed.
  PhysicsWorld physics_;
  std::unique_ptr<SceneManager> scenes_;
  // Hooks are held by pointer so one keeps its place while it adds another.
  std::vector<std::unique_ptr<FrameHook>> frameHooks_;
  int nextFrameHookId_ = 1;
  bool inFrame_ = false;
  bool quitRequested_ = false;
};

}  // namespace petrun::engine
