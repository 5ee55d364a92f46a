/*
 * Hands the display its target frame rate once, from the first instance to wake; a duplicate
 * returns before it reaches the display.
 */
#include "game/meta/ApplicationFrameRate.h"

#include "engine/device/Display.h"

namespace petrun::game {

void ApplicationFrameRate::awake() {
  PersistentSingleton::awake();
  if (isDuplicate()) return;
  engine::Display* display = engine().services().find<engine::Display>();
  if (display == nullptr) {
    engine().log().warning("ApplicationFrameRate: no display to set the frame rate on");
    return;
  }
  display->setTargetFrameRate(kTargetFrameRate);
}

}  // namespace petrun::game
