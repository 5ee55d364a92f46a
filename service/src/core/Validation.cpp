#include "core/Validation.h"

#include <algorithm>

namespace petrun::service::validation {

std::string maskEmail(std::string_view email) {
  const std::size_t at = email.find('@');
  if (at == std::string_view::npos) return "***";
  return std::string(email.substr(0, std::min<std::size_t>(2, at))) + "***" + std::string(email.substr(at));
}

}  // namespace petrun::service::validation
