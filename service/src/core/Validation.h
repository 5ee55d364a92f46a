#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/DisplayName.h"
#include "protocol/EmailAddress.h"

namespace petrun::service::validation {

/// E-mail addresses and display names follow the rules shared with the game: the strict
/// whole-text address rule and the character rule for names, bounded by the service's length.
using protocol::isValidName;
using protocol::normalizedEmail;

/// Dotted decimal version ("1", "1.2", "1.0.5"); nullopt when it is not one.
std::optional<std::vector<long>> parseVersion(std::string_view text);
/// Compares two parsed versions part by part, missing parts counting as 0: <0, 0 or >0.
int compareVersions(const std::vector<long>& a, const std::vector<long>& b);

/// The e-mail with most of its local part hidden, for log lines: "pl***@example.com".
std::string maskEmail(std::string_view email);

}  // namespace petrun::service::validation
