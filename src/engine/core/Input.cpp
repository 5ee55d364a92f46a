#include "engine/core/Input.h"

#include <algorithm>

namespace petrun::engine {

bool Input::keyPressed(std::string_view name) const {
  return std::find(keysPressed_.begin(), keysPressed_.end(), name) != keysPressed_.end();
}

void Input::pressPointer(Vec2 position) {
  pointerPosition_ = position;
  pointerDown_ = true;
  pointerHeld_ = true;
}

void Input::releasePointer() {
  if (!pointerHeld_) return;
  pointerHeld_ = false;
  pointerUp_ = true;
}

void Input::endFrame() {
  pointerDown_ = false;
  pointerUp_ = false;
  keysPressed_.clear();
}

}  // namespace petrun::engine
