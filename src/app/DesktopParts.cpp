// The desktop build's facilities: libcurl with OpenSSL key pinning, the system's interfaces,
// controller rumble and OpenAL Soft.
#include <algorithm>
#include <chrono>

#include "app/PlatformParts.h"
#include "game/state/Settings.h"
#include "platform/desktop/DataFolder.h"
#include "platform/haptics/SdlRumbleHaptics.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/http/InterfaceReachability.h"
#include "platform/http/OpenSslCertificateReader.h"
#include "platform/openal/OpenAlAudioDevice.h"

namespace petrun::app {

PlatformParts makePlatformParts(const game::Settings& settings, engine::Log& log) {
  // The service's requests are bounded by the settings' request time, connecting by at most 10 s of it.
  const std::chrono::milliseconds request{settings.requestTimeoutMs};
  PlatformParts parts;
  parts.audio = platform::OpenAlAudioDevice::openOrSilent(&log);
  parts.haptics = std::make_unique<platform::SdlRumbleHaptics>(&log);
  parts.http = std::make_unique<platform::CurlHttpClient>(platform::CurlHttpClientDef{
      .connectTimeout = std::min(request, std::chrono::milliseconds{10'000}), .requestTimeout = request, .caFile = {}});
  parts.certificates = std::make_unique<platform::OpenSslCertificateReader>();
  parts.reachability = std::make_unique<platform::InterfaceReachability>();
  return parts;
}

std::filesystem::path defaultDataFolder() { return platform::defaultDataFolder(); }

void prepareDataFolder(const std::filesystem::path& folder, bool named) {
  platform::prepareDataFolder(folder, named ? platform::ExistingFolder::LeaveAsIs : platform::ExistingFolder::MakeOwnerOnly);
}

}  // namespace petrun::app
