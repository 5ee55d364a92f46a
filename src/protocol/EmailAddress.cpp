/*
 * Holds a lenient search for an address inside a text and a strict match of the whole text. Both
 * regexes are static, compiled on first use and then reused.
 */
#include "protocol/EmailAddress.h"

#include <algorithm>
#include <cctype>
#include <regex>

namespace petrun::protocol {

namespace {
constexpr std::size_t kMaxEmailLength = 254;

std::string lowerCased(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}
}  // namespace

bool containsEmailAddress(std::string_view text) {
  static const std::regex address("([a-zA-Z0-9_-]{1,25})[@]([a-zA-Z0-9_-]{2,25})[.]([a-zA-Z0-9]{2,15})");
  return std::regex_search(lowerCased(text), address);
}

std::optional<std::string> normalizedEmail(std::string_view text) {
  static const std::regex address("^[A-Za-z0-9._%+-]{1,64}@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)*\\.[A-Za-z]{2,63}$");
  // Checked first, so the regex runs on 254 characters at most.
  if (text.empty() || text.size() > kMaxEmailLength) return std::nullopt;
  if (!std::regex_match(text.begin(), text.end(), address)) return std::nullopt;
  return lowerCased(text);
}

}  // namespace petrun::protocol
