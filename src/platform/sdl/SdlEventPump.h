#pragma once

#include <string>
#include <vector>

#include <SDL.h>

namespace petrun::engine {
class Engine;
class UiEventSystem;
}  // namespace petrun::engine

namespace petrun::platform {

class SdlVideo;

/// Turns SDL's events into the engine's input and application events.
///
/// Responsible for: the mouse's left button and the first finger on a touch screen as the
/// primary pointer (in renderer pixels, origin top left; mouse events SDL makes up from touches
/// are ignored so a touch is not seen twice), key presses and releases by SDL key name ("Escape", "F11",
/// "Return", "Backspace", "Space", "A"...; F11 also toggles full screen), typed text, editing
/// keys and the wheel to the UI, window focus to Engine::applicationFocus, and a close request
/// to Engine::requestQuit, and the A and Start buttons of any game controller as the keys
/// Input::kControllerA and Input::kControllerStart (controllers are opened as they are plugged in) (the run loop then calls applicationQuit once).
class SdlEventPump {
 public:
  /// `ui` may be null (no UI routing).
  SdlEventPump(engine::Engine& engine, SdlVideo& video, engine::UiEventSystem* ui);
  ~SdlEventPump();
  SdlEventPump(const SdlEventPump&) = delete;
  SdlEventPump& operator=(const SdlEventPump&) = delete;

  /// Handles every pending event. Run it first in each frame (an engine frame hook).
  void pump();
  void handle(const SDL_Event& event);

  /// The engine's name for an SDL key.
  static std::string keyName(SDL_Keycode key);

 private:
  void handleKey(const SDL_KeyboardEvent& key);
  void handleControllerButton(const SDL_ControllerButtonEvent& button);
  void handleWindow(const SDL_WindowEvent& window);
  void handleFinger(const SDL_TouchFingerEvent& finger);
  /// Window coordinates to renderer pixels (they differ on high-density screens).
  float pixelScale() const;

  engine::Engine& engine_;
  SdlVideo& video_;
  engine::UiEventSystem* ui_;
  /// Whether the game controller subsystem started (released again on destruction).
  bool controllers_ = false;
  std::vector<SDL_GameController*> opened_;
  bool fingerDown_ = false;
  SDL_FingerID finger_ = 0;
};

}  // namespace petrun::platform
