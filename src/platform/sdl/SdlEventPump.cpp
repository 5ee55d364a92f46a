/*
 * Drains SDL's event queue and passes each event on to the engine's input, the UI or the window.
 * pump() feeds handle(), which sorts events by type and leaves fingers, keys, controller buttons
 * and window changes to a helper each. Mouse and touch drive the same single pointer, both
 * converted to renderer pixels first. The one state kept between events is the finger being
 * followed and the controllers opened.
 */
#include "platform/sdl/SdlEventPump.h"

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/ui/UiEventSystem.h"
#include "platform/sdl/SdlVideo.h"

namespace petrun::platform {

SdlEventPump::SdlEventPump(engine::Engine& engine, SdlVideo& video, engine::UiEventSystem* ui)
    : engine_(engine), video_(video), ui_(ui) {
  // Controllers already plugged in arrive as device-added events once the subsystem runs.
  controllers_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

SdlEventPump::~SdlEventPump() {
  // Controllers are closed before their subsystem is shut down, as the handles belong to it.
  for (SDL_GameController* controller : opened_) SDL_GameControllerClose(controller);
  if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::string SdlEventPump::keyName(SDL_Keycode key) { return SDL_GetKeyName(key); }

void SdlEventPump::pump() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) handle(event);
}

float SdlEventPump::pixelScale() const {
  int windowW = 0, windowH = 0, pixelsW = 0, pixelsH = 0;
  SDL_GetWindowSize(video_.window(), &windowW, &windowH);
  SDL_GetRendererOutputSize(video_.renderer(), &pixelsW, &pixelsH);
  // A window 800 units wide with 1600 pixels of output gives 2, so a mouse x of 100 becomes pixel
  // 200. A width of 0 gives 1 instead of a division by zero.
  return windowW > 0 ? static_cast<float>(pixelsW) / static_cast<float>(windowW) : 1.0f;
}

void SdlEventPump::handle(const SDL_Event& event) {
  engine::Input& input = engine_.input();
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      input.pressPointer({static_cast<float>(event.button.x) * pixelScale(), static_cast<float>(event.button.y) * pixelScale()});
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      // The pointer is moved first, so the release happens where the button came up and not at the
      // last motion event.
      input.movePointer({static_cast<float>(event.button.x) * pixelScale(), static_cast<float>(event.button.y) * pixelScale()});
      input.releasePointer();
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      input.movePointer({static_cast<float>(event.motion.x) * pixelScale(), static_cast<float>(event.motion.y) * pixelScale()});
      break;
    case SDL_MOUSEWHEEL:
      if (ui_ != nullptr && event.wheel.which != SDL_TOUCH_MOUSEID) {
        // Flipped ("natural") scrolling arrives with its sign reversed, and the factor undoes
        // that: -1.5 flipped becomes 1.5.
        const float notches = event.wheel.preciseY * (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
        ui_->wheel(notches);
      }
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      handleFinger(event.tfinger);
      break;
    case SDL_KEYDOWN:
      handleKey(event.key);
      break;
    case SDL_KEYUP:
      engine_.input().releaseKey(keyName(event.key.keysym.sym));
      break;
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which)) opened_.push_back(controller);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      handleControllerButton(event.cbutton);
      break;
    case SDL_TEXTINPUT:
      if (ui_ != nullptr) ui_->textInput(event.text.text);
      break;
    case SDL_WINDOWEVENT:
      handleWindow(event.window);
      break;
    case SDL_QUIT:
      engine_.requestQuit();
      break;
    default:
      break;
  }
}

void SdlEventPump::handleFinger(const SDL_TouchFingerEvent& finger) {
  engine::Input& input = engine_.input();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(video_.renderer(), &w, &h);
  // SDL gives finger positions as fractions of the window, so 0.5 on an output 1080 pixels wide is
  // pixel 540.
  const engine::Vec2 at{finger.x * static_cast<float>(w), finger.y * static_cast<float>(h)};
  if (finger.type == SDL_FINGERDOWN && !fingerDown_) {
    fingerDown_ = true;
    finger_ = finger.fingerId;
    input.pressPointer(at);
    return;
  }
  // Further fingers are ignored while the first is down. When it lifts, one still resting on the
  // screen does not take over; the next finger put down does.
  if (!fingerDown_ || finger.fingerId != finger_) return;
  input.movePointer(at);
  if (finger.type == SDL_FINGERUP) {
    fingerDown_ = false;
    input.releasePointer();
  }
}

void SdlEventPump::handleKey(const SDL_KeyboardEvent& key) {
  const std::string name = keyName(key.keysym.sym);
  // Held keys repeat for editing only; the game sees one press. Ctrl (or Cmd) + V pastes.
  const bool command = (key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
  // The UI is told before the repeat test below, so holding Backspace keeps deleting while the
  // game sees a single press.
  if (ui_ != nullptr) ui_->keyDown(command && key.keysym.sym == SDLK_v ? "Ctrl+V" : name);
  if (key.repeat != 0) return;
  if (key.keysym.sym == SDLK_F11) video_.toggleFullScreen();
  engine_.input().pressKey(name);
}

void SdlEventPump::handleControllerButton(const SDL_ControllerButtonEvent& button) {
  std::string_view name;
  if (button.button == SDL_CONTROLLER_BUTTON_A) name = engine::Input::kControllerA;
  if (button.button == SDL_CONTROLLER_BUTTON_START) name = engine::Input::kControllerStart;
  // Buttons other than A and Start have no engine name and are dropped.
  if (name.empty()) return;
  if (button.state == SDL_PRESSED) {
    engine_.input().pressKey(std::string(name));
  } else {
    engine_.input().releaseKey(name);
  }
}

void SdlEventPump::handleWindow(const SDL_WindowEvent& window) {
  if (window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine_.applicationFocus(true);
  if (window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine_.applicationFocus(false);
}

}  // namespace petrun::platform
