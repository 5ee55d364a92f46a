#pragma once

#include <string>
#include <string_view>

#include "protocol/AuthData.h"

namespace petrun::protocol {

/// Log-safe forms of secrets: the first 4 characters followed by "..." (shorter tokens show only
/// "..."), so a log line tells which token was used without giving it away.
std::string maskToken(std::string_view token);

/// The JSON text with the string values of "AuthToken", "auth_token", "access_token" and
/// "refresh_token" masked; the rest of the text is kept as it is (also when it is not valid JSON).
/// One pass over the text, so its cost grows linearly with the length; an unterminated secret
/// value is masked to the end of the text.
std::string maskTokensInJson(std::string_view text);

/// True for text that may travel as a token in a request header: at least one character, every
/// one printable ASCII other than the space (0x21 to 0x7E). Anything else (CR, LF, spaces,
/// control or non-ASCII bytes) could change the request it is put into.
bool isValidToken(std::string_view token);

/// Both tokens of the auth service are present and valid tokens.
bool areUsableTokens(const AuthData& tokens);

}  // namespace petrun::protocol
