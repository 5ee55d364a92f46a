// The browser build's facilities: the page's fetch to its own origin (the browser's TLS validates
// the service, so no key is pinned), navigator.onLine, vibration, Emscripten's OpenAL (its audio
// starts on the page's first touch, click or key), the page's safe area and animation frames.
#include <chrono>
#include <filesystem>

#include "app/PlatformParts.h"
#include "game/state/Settings.h"
#include "platform/openal/OpenAlAudioDevice.h"
#include "platform/web/BrowserParts.h"
#include "platform/web/FetchHttpClient.h"
#include "platform/web/PageRuntime.h"

namespace petrun::app {

PlatformParts makePlatformParts(const game::Settings& settings, engine::Log& log) {
  PlatformParts parts;
  parts.audio = platform::OpenAlAudioDevice::openOrSilent(&log);
  parts.haptics = std::make_unique<platform::VibrationHaptics>();
  parts.http = std::make_unique<platform::FetchHttpClient>(
      platform::FetchHttpClientDef{.requestTimeout = std::chrono::milliseconds{settings.requestTimeoutMs}});
  parts.certificates = std::make_unique<platform::BrowserCertificates>();
  parts.reachability = std::make_unique<platform::NavigatorReachability>();
  parts.hostPaced = true;
  parts.offersQuit = false;
  parts.safeArea = platform::page::safeArea;
  return parts;
}

std::filesystem::path defaultDataFolder() { return platform::page::dataFolder(); }

// The page's folder lives in its own origin's storage: no other user can read it.
void prepareDataFolder(const std::filesystem::path& folder, bool) { std::filesystem::create_directories(folder); }

}  // namespace petrun::app
