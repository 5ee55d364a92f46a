#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Vec2.h"
#include "engine/render/RenderTypes.h"
#include "engine/script/ScriptAction.h"

namespace petrun::engine {

class Engine;
class GameObject;

/// What a script runner needs from the front end. Every callback is called from a frame hook.
struct ScriptRunnerDef {
  /// The size of the drawn frame, for the screen centre and UI rectangles.
  std::function<PixelSize()> screenSize;
  /// Saves the current frame (once drawn) as a PNG.
  std::function<void(const std::filesystem::path&)> screenshot;
  /// Whether the last requested screenshot was saved (asked the frame after the request).
  std::function<bool()> screenshotSaved;
  /// Key presses for the UI (focused input fields).
  std::function<void(const std::string&)> keyDown;
  /// Extra members for a dump (the game's own state), or null.
  std::function<nlohmann::ordered_json()> state;
  /// The UI object a press at these pixels would land on (null over no UI), or null to press
  /// without looking.
  std::function<GameObject*(Vec2)> hitAt;
};

/// Plays a scripted run through the engine as a player would: pointer presses at objects' screen
/// positions, typed text, keys, focus changes, screenshots and dumps, and expectations that
/// wait (up to a timeout) for a scene, an active object or a text. A click waits, as a player
/// would, until its target is on screen and not covered by another element (a busy indicator, a
/// pop-up), and fails naming what covers it instead of pressing something else.
///
/// Responsible for the pace of the script: each frame it runs the actions that are due, before
/// any component sees the frame's input. Waits and timeouts count the engine's frame-clock
/// seconds (unaffected by the time scale, so a paused game cannot stall a script). A failed
/// expectation logs what it saw as an error and stops the app with failed() set; a script that
/// ends without `quit` quits.
class ScriptRunner {
 public:
  ScriptRunner(Engine& engine, std::vector<ScriptAction> actions, std::string origin, ScriptRunnerDef def);
  ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  bool failed() const { return failure_.has_value(); }
  const std::optional<std::string>& failure() const { return failure_; }
  bool finished() const { return next_ >= actions_.size(); }
  /// Ends an unfinished script as failed, for example when the app stops before its end.
  void abandon(const std::string& reason);

 private:
  /// Runs due actions until one has to wait for a later frame.
  void tick();
  /// Starts or continues `action`; true when it is complete.
  bool step(const ScriptAction& action);
  bool expectation(const ScriptAction& action);
  bool click(const ScriptAction& action, bool first);
  bool typeInto(const ScriptAction& action, bool first);
  bool screenshot(const ScriptAction& action, bool first);
  /// The live input field or laid-out object at the path, waiting up to the default timeout.
  bool waitForTarget(const ScriptAction& action, bool first, bool found);
  std::optional<std::string> checkExpectation(const ScriptAction& action);
  bool writeDump(const ScriptAction& action);
  void fail(const ScriptAction& action, const std::string& problem);
  GameObject* find(const std::string& path) const;
  std::optional<Vec2> screenCentre(const GameObject& object) const;
  /// The element above `target` at `at`, or null when a press there reaches `target`.
  const GameObject* coveringElement(const GameObject& target, Vec2 at) const;
  double now() const;

  Engine& engine_;
  std::vector<ScriptAction> actions_;
  std::string origin_;
  ScriptRunnerDef def_;
  int hook_ = 0;
  size_t next_ = 0;
  bool actionStarted_ = false;
  double deadline_ = 0;  ///< frame-clock seconds
  long framesLeft_ = 0;
  bool releasePending_ = false;
  std::optional<std::string> failure_;
};

}  // namespace petrun::engine
