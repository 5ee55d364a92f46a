#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/net/NetworkReachability.h"

namespace petrun::platform {

/// Network reachability from the device's interfaces.
///
/// Responsible for one rule: an address on the loopback host (127.0.0.0/8, ::1, "localhost") is
/// always reachable; any other needs at least one interface that is up, running and not a
/// loopback interface. The interfaces are read from the system at each question.
class InterfaceReachability final : public engine::NetworkReachability {
 public:
  /// One network interface as the rule sees it.
  struct Interface {
    std::string name;
    bool up = false;        ///< administratively up and running (has a carrier)
    bool loopback = false;  ///< the host's own loopback interface
  };

  bool isReachable(std::string_view url) const override;

  /// The rule itself, for a given list of interfaces.
  static bool isReachable(std::string_view url, const std::vector<Interface>& interfaces);
  /// The host part of an absolute URL ("[::1]" gives "::1"); empty when there is none.
  static std::string hostOf(std::string_view url);
  /// The interfaces of this device; empty when the system cannot list them.
  static std::vector<Interface> systemInterfaces();
};

}  // namespace petrun::platform
