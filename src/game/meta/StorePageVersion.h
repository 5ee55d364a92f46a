#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace petrun::game {

/// The version on an app store page: the digits and dots of the first
/// `>VERSION</span>` that follows "Current Version" on the same line (at least one character
/// between them); none when the page holds no such entry. Linear in the page's length.
std::optional<std::string> storePageVersion(std::string_view page);

}  // namespace petrun::game
