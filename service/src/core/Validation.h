#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/AppVersion.h"
#include "protocol/DisplayName.h"
#include "protocol/EmailAddress.h"

namespace petrun::service::validation {

/// E-mail addresses and display names follow the rules shared with the game: the strict
/// whole-text address rule and the character rule for names, bounded by the service's length.
using protocol::isValidName;
using protocol::normalizedEmail;

/// The name without the spaces around it.
std::string_view trimmedName(std::string_view name);
/// What two names that stand for the same player share: trimmed, runs of spaces as one, ASCII
/// letters in lower case ("Top  Dog " and "top dog" are one name).
std::string nameKey(std::string_view name);

/// App versions are dotted ("1.0.5") and compare part by part, by the rule shared with the game.
using protocol::compareDottedVersions;
using protocol::parseDottedVersion;

/// The e-mail with most of its local part hidden, for log lines: "pl***@example.com".
std::string maskEmail(std::string_view email);

}  // namespace petrun::service::validation
