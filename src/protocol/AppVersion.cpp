/*
 * Splits a version text at its dots into numbers and compares two such lists. Parsing refuses the
 * whole text at the first bad part, so a comparison works on complete lists, which may still
 * differ in length.
 */
#include "protocol/AppVersion.h"

#include <algorithm>
#include <charconv>

namespace petrun::protocol {

namespace {
constexpr std::size_t kMaxVersionParts = 6;
}  // namespace

std::optional<std::vector<long>> parseDottedVersion(std::string_view text) {
  std::vector<long> parts;
  std::size_t start = 0;
  // With <=, the text after a final dot is still visited: "1." yields an empty second part and is
  // refused, as is an empty text.
  while (start <= text.size()) {
    const std::size_t dot = std::min(text.find('.', start), text.size());
    const std::string_view part = text.substr(start, dot - start);
    long value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // from_chars stops at the first non-digit, so "2b" reads as 2 and only the end check refuses
    // it.
    if (part.empty() || error != std::errc() || end != part.data() + part.size() || value < 0) return std::nullopt;
    parts.push_back(value);
    if (parts.size() > kMaxVersionParts) return std::nullopt;
    start = dot + 1;
  }
  return parts;
}

int compareDottedVersions(const std::vector<long>& a, const std::vector<long>& b) {
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const long left = i < a.size() ? a[i] : 0;
    const long right = i < b.size() ? b[i] : 0;
    if (left != right) return left < right ? -1 : 1;
  }
  return 0;
}

}  // namespace petrun::protocol
