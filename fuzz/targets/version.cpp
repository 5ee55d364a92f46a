// The version reply and the version numbers it carries: read or refused with std::invalid_argument;
// any member text gives a finite number, and any two compare.
#include "FuzzInput.h"
#include <cmath>
#include <stdexcept>

#include "game/meta/VersionInfo.h"

using petrun::game::VersionInfo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = petrun::fuzz::text(data, size);
  if (!std::isfinite(VersionInfo::parseVersion(text))) __builtin_trap();
  try {
    const VersionInfo info = VersionInfo::read(text);
    if (!std::isfinite(VersionInfo::parseVersion(info.android)) || !std::isfinite(VersionInfo::parseVersion(info.ios)))
      __builtin_trap();
    // Any two texts compare one way; neither is below itself.
    if (VersionInfo::isOlder(info.android, info.android)) __builtin_trap();
    (void)VersionInfo::isOlder(info.android, info.ios);
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
