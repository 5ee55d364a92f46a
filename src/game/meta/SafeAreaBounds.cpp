/*
 * Switches the display to full screen on each enabling and keeps one safe area shared by the
 * instances.
 */
#include "game/meta/SafeAreaBounds.h"

#include "engine/core/Engine.h"
#include "engine/device/Display.h"
#include "engine/ui/RectTransform.h"

namespace petrun::game {

void SafeAreaBounds::onEnable() {
  SafeAreaApplied = false;
  rectTrans = getComponent<engine::RectTransform>();
  if (engine::Display* display = engine().services().find<engine::Display>()) display->setFullScreen(true);
}

void SafeAreaBounds::start() {
  // All zeros mean "not read yet", so once an area is stored, later instances leave it alone.
  if (safeArea != engine::PixelRect{}) return;
  if (const engine::Display* display = engine().services().find<engine::Display>()) safeArea = display->safeArea();
}

void SafeAreaBounds::OrientationChanged() {
  SafeAreaApplied = false;
  lastSafeArea = {};
}

}  // namespace petrun::game
