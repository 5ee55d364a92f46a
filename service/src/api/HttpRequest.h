#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/ApiReply.h"

namespace petrun::service {

/// One request as a route handler sees it, whole and parsed; no transport type leaks into it.
struct HttpRequest {
  std::string method;  ///< "GET", "POST", ...
  std::string target;  ///< as sent: path and query, still escaped
  std::string path;    ///< the target's path with its %XX escapes decoded
  Form params;         ///< query parameters, then the fields of a form-encoded body
  std::vector<std::pair<std::string, std::string>> headers;  ///< names in lower case, in arrival order
  std::string body;
  std::string remoteAddress;  ///< the peer's IP address as text
  /// When its last byte was read (handed to the workers); unset for a request refused unread.
  std::chrono::steady_clock::time_point arrived{};

  /// The first value of a header (any case of `name`), empty when absent.
  std::string header(std::string_view name) const;
};

}  // namespace petrun::service
