#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace petrun::protocol {

/// The parts of a dotted app version ("1", "1.2", "1.0.5"): one to six whole numbers, none
/// negative, joined by "."; nullopt when the text is not one.
std::optional<std::vector<long>> parseDottedVersion(std::string_view text);

/// Compares two parsed versions part by part, missing parts counting as 0 (1.0 equals 1.0.0,
/// 1.2 is below 1.10): below 0, 0 or above 0.
int compareDottedVersions(const std::vector<long>& a, const std::vector<long>& b);

}  // namespace petrun::protocol
