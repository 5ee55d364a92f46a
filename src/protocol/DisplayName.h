#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace petrun::protocol {

/// The most characters of a display name the service keeps unless its operator sets another
/// bound; the game's name field takes no more.
inline constexpr std::size_t kDisplayNameMaxLength = 24;

/// A display name is one or more ASCII letters, digits, spaces, underscores or hyphens. The game
/// checks the characters only; the service also bounds the length it stores (its setting), so it
/// passes `maxLength`.
bool isValidName(std::string_view name, std::size_t maxLength = std::numeric_limits<std::size_t>::max());

/// The name as lists and menus show it: empty for none or empty; the first character upper-cased;
/// a name of 18 or more code points is cut to its first 18 followed by "...".
std::string formatName(std::optional<std::string_view> name);

}  // namespace petrun::protocol
