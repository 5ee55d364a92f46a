/*
 * Trims display names, folds them into keys for comparison and masks e-mail addresses for log
 * lines.
 */
#include "core/Validation.h"

#include <algorithm>
#include <cctype>

namespace petrun::service::validation {

std::string_view trimmedName(std::string_view name) {
  const auto first = name.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  // The second search cannot fail: `first` has already found a character that is not a space.
  return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

std::string nameKey(std::string_view name) {
  std::string key;
  for (const char c : trimmedName(name)) {
    if (c == ' ' && !key.empty() && key.back() == ' ') continue;
    key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return key;
}

std::string maskEmail(std::string_view email) {
  const std::size_t at = email.find('@');
  if (at == std::string_view::npos) return "***";
  // The minimum keeps the '@' out of the visible start: with '@' at index 1, one character stands
  // before the stars, not two.
  return std::string(email.substr(0, std::min<std::size_t>(2, at))) + "***" + std::string(email.substr(at));
}

}  // namespace petrun::service::validation
