#pragma once

#include <string_view>

namespace petrun::engine {

/// Tells whether the device has a network that could carry a request.
///
/// Responsible for the answer a message like "no internet connection" rests on: it is asked after
/// a transfer failed, so a service that is down or refuses connections is told apart from a
/// device without any network. Main thread; cheap enough to ask once per failed request.
class NetworkReachability {
 public:
  virtual ~NetworkReachability() = default;
  /// False only when nothing could carry a request to `url` (an absolute http(s) address).
  virtual bool isReachable(std::string_view url) const = 0;
};

}  // namespace petrun::engine
