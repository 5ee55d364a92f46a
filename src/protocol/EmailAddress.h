#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace petrun::protocol {

/// The two e-mail rules of the game and its service. The game's sign-in field is lenient: it
/// accepts text that holds an address anywhere inside it, so stray spaces or quotes around it do
/// not block the player. The service is strict: the whole text must be one address, which it
/// stores lower-cased as the account's key.

/// Game rule: the lower-cased text contains, anywhere, a local part of 1 to 25 of [a-z0-9_-],
/// "@", a domain label of 2 to 25 of [a-z0-9_-], "." and 2 to 15 of [a-z0-9].
bool containsEmailAddress(std::string_view text);

/// Service rule: the whole text is a plain address (1 to 64 of letters, digits and ._%+- before
/// the "@", dotted labels of letters, digits and "-" after it, a final label of 2 to 63
/// letters), at most 254 characters. Returns it lower-cased, or nullopt.
std::optional<std::string> normalizedEmail(std::string_view text);

}  // namespace petrun::protocol
