#pragma once

#include <string>
#include <string_view>

namespace petrun::game {

/// Log-safe forms of secrets: the first 4 characters followed by "..." (shorter tokens show only
/// "..."), so a log line tells which token was used without giving it away.
std::string maskToken(std::string_view token);

/// The JSON text with the values of "AuthToken", "auth_token", "access_token" and "refresh_token" masked; the
/// rest of the text is kept as it is (also when it is not valid JSON).
std::string maskTokensInJson(std::string_view text);

}  // namespace petrun::game
