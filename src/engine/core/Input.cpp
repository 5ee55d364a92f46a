/*
 * Turns presses and releases into held state plus edges that last until endFrame, so components
 * can ask for either during a frame.
 */
#include "engine/core/Input.h"

#include <algorithm>

namespace petrun::engine {

bool Input::keyPressed(std::string_view name) const {
  return std::find(keysPressed_.begin(), keysPressed_.end(), name) != keysPressed_.end();
}

bool Input::keyHeld(std::string_view name) const {
  return keyPressed(name) || std::find(keysHeld_.begin(), keysHeld_.end(), name) != keysHeld_.end();
}

void Input::pressKey(std::string name) {
  // A repeated press adds no second held entry. The name is copied here because the next line
  // moves it away.
  if (std::find(keysHeld_.begin(), keysHeld_.end(), name) == keysHeld_.end()) keysHeld_.push_back(name);
  keysPressed_.push_back(std::move(name));
}

void Input::releaseKey(std::string_view name) {
  std::erase_if(keysHeld_, [name](const std::string& held) { return held == name; });
}

void Input::pressPointer(Vec2 position) {
  pointerPosition_ = position;
  pointerDown_ = true;
  pointerHeld_ = true;
}

void Input::releasePointer() {
  // A release without a press before it raises no pointerUp.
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
