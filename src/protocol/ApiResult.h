#pragma once

#include <optional>
#include <string>

namespace petrun::protocol {

/// An error reply of the service: {"error": "...", "success": "..."}.
/// A new result has an empty error, so an empty body reads as "no error code".
struct ApiResult {
  std::string error;
  std::optional<std::string> success;

  bool operator==(const ApiResult&) const = default;
};

}  // namespace petrun::protocol
