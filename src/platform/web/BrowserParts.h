#pragma once

#include <optional>
#include <string>

#include "engine/device/Haptics.h"
#include "engine/net/CertificateReader.h"
#include "engine/net/NetworkReachability.h"

namespace petrun::platform {

/// Network reachability as the browser knows it (navigator.onLine).
///
/// Responsible for telling a device without any network from a service that does not answer: the
/// browser's own flag is false only when no network is there at all.
class NavigatorReachability final : public engine::NetworkReachability {
 public:
  bool isReachable(std::string_view url) const override;
};

/// Certificates in a browser: the browser validates the service's certificate itself and shows
/// none to the page, so nothing is ever read.
class BrowserCertificates final : public engine::CertificateReader {
 public:
  std::optional<std::string> publicKeyHex(std::span<const std::uint8_t>) const override { return std::nullopt; }
};

/// Haptics through the browser's vibration (navigator.vibrate), where the device has it.
///
/// Responsible for one vibration per impact, as long as a controller's rumble of that strength;
/// browsers and devices without vibration ignore it.
class VibrationHaptics final : public engine::Haptics {
 public:
  void impact(engine::HapticImpact strength) override;
};

}  // namespace petrun::platform
