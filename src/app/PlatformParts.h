#pragma once

#include <filesystem>
#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/device/Haptics.h"
#include "engine/net/CertificateReader.h"
#include "engine/net/HttpClient.h"
#include "engine/net/NetworkReachability.h"
#include "platform/sdl/SdlDisplay.h"

namespace petrun::engine {
class Log;
}
namespace petrun::game {
struct Settings;
}

namespace petrun::app {

/// The facilities that differ between the desktop build and the browser build. The build
/// compiles exactly one of DesktopParts.cpp and WebParts.cpp, which make them.
struct PlatformParts {
  std::unique_ptr<engine::AudioDevice> audio;
  std::unique_ptr<engine::Haptics> haptics;
  /// Polled once per frame by the app.
  std::unique_ptr<engine::HttpClient> http;
  std::unique_ptr<engine::CertificateReader> certificates;
  std::unique_ptr<engine::NetworkReachability> reachability;
  /// The host paces the frames (a browser's animation frames) instead of the frame limiter.
  bool hostPaced = false;
  /// The settings offer QUIT; a browser page is left by closing it instead.
  bool offersQuit = true;
  /// The screen's safe area; empty: all of the window.
  platform::SafeAreaOf safeArea;
};

/// This build's facilities, with the service's request limits from the settings.
PlatformParts makePlatformParts(const game::Settings& settings, engine::Log& log);

/// This build's persistent data folder (not created here).
std::filesystem::path defaultDataFolder();

/// Creates the data folder when missing. On a desktop it is the user's alone (0700), as it holds
/// the sign-in's tokens; an existing folder is narrowed too unless the player `named` it (it may
/// hold more than the app's files). Throws std::filesystem::filesystem_error when it cannot.
void prepareDataFolder(const std::filesystem::path& folder, bool named);

}  // namespace petrun::app
