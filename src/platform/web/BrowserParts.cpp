/*
 * Answers reachability from the browser's online flag and turns a haptic impact into one vibration
 * of the length that rumbleFor gives its strength.
 */
#include "platform/web/BrowserParts.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include "platform/haptics/SdlRumbleHaptics.h"

EM_JS(int, petrun_navigator_online, (), { return navigator.onLine ? 1 : 0; });

EM_JS(void, petrun_navigator_vibrate, (int milliseconds), {
  if (navigator.vibrate) navigator.vibrate(milliseconds);
});

namespace petrun::platform {

// The address plays no part in the answer.
bool NavigatorReachability::isReachable(std::string_view) const { return petrun_navigator_online() != 0; }

void VibrationHaptics::impact(engine::HapticImpact strength) {
  petrun_navigator_vibrate(static_cast<int>(rumbleFor(strength).milliseconds));
}

}  // namespace petrun::platform
