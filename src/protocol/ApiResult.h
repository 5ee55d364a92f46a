#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace petrun::protocol {

/// An error reply of the service: {"error": "...", "success": "..."}; a code request's reply
/// also says how long the newest code stays valid ("expiresIn", seconds).
/// A new result has an empty error, so an empty body reads as "no error code".
struct ApiResult {
  std::string error;
  std::optional<std::string> success;
  std::optional<int64_t> expiresIn;

  bool operator==(const ApiResult&) const = default;
};

}  // namespace petrun::protocol
