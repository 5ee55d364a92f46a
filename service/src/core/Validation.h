#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace petrun::service::validation {

/// A plain address (letters, digits and ._%+- before the @, a dotted domain after it), at most
/// 254 characters. Returns it lower-cased, or nullopt.
std::optional<std::string> normalizedEmail(std::string_view text);

/// The game's rule for display names: letters, digits, spaces, underscores and hyphens only,
/// at least one character, at most maxLength.
bool isValidName(std::string_view name, std::size_t maxLength);

/// Dotted decimal version ("1", "1.2", "1.0.5"); nullopt when it is not one.
std::optional<std::vector<long>> parseVersion(std::string_view text);
/// Compares two parsed versions part by part, missing parts counting as 0: <0, 0 or >0.
int compareVersions(const std::vector<long>& a, const std::vector<long>& b);

/// The e-mail with most of its local part hidden, for log lines: "pl***@example.com".
std::string maskEmail(std::string_view email);

}  // namespace petrun::service::validation
