#pragma once

#include <optional>
#include <string>

namespace petrun::protocol {

/// Tokens of the auth service; JSON key "data" inside PlayerAttributes.
struct AuthData {
  std::optional<std::string> access_token;
  std::optional<std::string> refresh_token;

  bool operator==(const AuthData&) const = default;
};

}  // namespace petrun::protocol
