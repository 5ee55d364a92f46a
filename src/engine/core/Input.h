#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vec2.h"

namespace petrun::engine {

/// The player's input as seen by components during one frame.
///
/// Responsible for the primary pointer (pressed, held and released this frame, position in screen
/// pixels with the origin top-left) and the keys pressed this frame. Backends and scripted runs
/// feed it before or during a frame; the Engine clears the per-frame edges at the end of each
/// frame. Whether the pointer is over UI is answered by a query the UI layer installs.
class Input {
 public:
  /// Pressed during this frame.
  bool pointerDown() const { return pointerDown_; }
  /// Held (pressed and not yet released).
  bool pointer() const { return pointerHeld_; }
  /// Held now, or pressed during this frame: a press and release within one frame (a quick tap
  /// between two frames) still counts as held for that frame, as for keys.
  bool pointerHeldThisFrame() const { return pointerHeld_ || pointerDown_; }
  /// Released during this frame.
  bool pointerUp() const { return pointerUp_; }
  Vec2 pointerPosition() const { return pointerPosition_; }
  /// Key names as the backend gives them ("Escape", "Space", "A"); controller buttons use the
  /// names below.
  bool keyPressed(std::string_view name) const;
  /// Held down now, or pressed during this frame (a press and release within one frame still
  /// counts as held for that frame).
  bool keyHeld(std::string_view name) const;
  /// False while no query is installed.
  bool isPointerOverUI() const { return pointerOverUi_ ? pointerOverUi_() : false; }

  /// Installed by the UI layer; called from components during the frame.
  void setPointerOverUiQuery(std::function<bool()> query) { pointerOverUi_ = std::move(query); }

  void pressPointer(Vec2 position);
  void movePointer(Vec2 position) { pointerPosition_ = position; }
  void releasePointer();
  /// A key goes down: pressed this frame and held until releaseKey.
  void pressKey(std::string name);
  void releaseKey(std::string_view name);

  /// Names of a game controller's buttons, fed through pressKey / releaseKey.
  static constexpr std::string_view kControllerA = "Controller A";
  static constexpr std::string_view kControllerStart = "Controller Start";

  /// Clears the edges of this frame (pressed, released, keys); the held state stays.
  void endFrame();

 private:
  bool pointerDown_ = false;
  bool pointerHeld_ = false;
  bool pointerUp_ = false;
  Vec2 pointerPosition_;
  std::vector<std::string> keysPressed_;
  std::vector<std::string> keysHeld_;
  std::function<bool()> pointerOverUi_;
};

}  // namespace petrun::engine
