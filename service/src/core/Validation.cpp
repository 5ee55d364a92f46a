#include "core/Validation.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <regex>

namespace petrun::service::validation {

namespace {
constexpr std::size_t kMaxEmailLength = 254;
constexpr std::size_t kMaxVersionParts = 6;
}  // namespace

std::optional<std::string> normalizedEmail(std::string_view text) {
  static const std::regex kPattern("^[A-Za-z0-9._%+-]{1,64}@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)*\\.[A-Za-z]{2,63}$");
  if (text.empty() || text.size() > kMaxEmailLength) return std::nullopt;
  std::string email(text);
  if (!std::regex_match(email, kPattern)) return std::nullopt;
  std::transform(email.begin(), email.end(), email.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return email;
}

bool isValidName(std::string_view name, std::size_t maxLength) {
  if (name.empty() || name.size() > maxLength) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x80 && std::isalnum(u)) || c == ' ' || c == '_' || c == '-';
  });
}

std::optional<std::vector<long>> parseVersion(std::string_view text) {
  std::vector<long> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t dot = std::min(text.find('.', start), text.size());
    const std::string_view part = text.substr(start, dot - start);
    long value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (part.empty() || error != std::errc() || end != part.data() + part.size() || value < 0) return std::nullopt;
    parts.push_back(value);
    if (parts.size() > kMaxVersionParts) return std::nullopt;
    start = dot + 1;
  }
  return parts;
}

int compareVersions(const std::vector<long>& a, const std::vector<long>& b) {
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const long left = i < a.size() ? a[i] : 0;
    const long right = i < b.size() ? b[i] : 0;
    if (left != right) return left < right ? -1 : 1;
  }
  return 0;
}

std::string maskEmail(std::string_view email) {
  const std::size_t at = email.find('@');
  if (at == std::string_view::npos) return "***";
  return std::string(email.substr(0, std::min<std::size_t>(2, at))) + "***" + std::string(email.substr(at));
}

}  // namespace petrun::service::validation
