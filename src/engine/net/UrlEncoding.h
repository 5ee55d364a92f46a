#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace petrun::engine {

/// Percent-encodes every byte except the unreserved characters A-Z a-z 0-9 - _ . ~ and those
/// in `alsoKept` (a space becomes %20), upper-case hex digits.
std::string percentEncode(std::string_view text, std::string_view alsoKept = {});

/// "key=value&key=value" with keys and values percent-encoded, in the given order; the form of
/// an application/x-www-form-urlencoded body and of a query (without its "?").
std::string encodeForm(const std::vector<std::pair<std::string, std::string>>& fields);

}  // namespace petrun::engine
