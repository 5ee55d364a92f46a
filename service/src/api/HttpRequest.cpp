/*
 * Finds the first header whose stored lower-case name equals the lower-cased argument.
 */
#include "api/HttpRequest.h"

#include <algorithm>
#include <cctype>

namespace petrun::service {

std::string HttpRequest::header(std::string_view name) const {
  const auto sameName = [name](const auto& field) {
    return std::ranges::equal(field.first, name, [](char a, char b) {
      // Without the cast, a negative char would be outside the range tolower() accepts.
      return a == std::tolower(static_cast<unsigned char>(b));
    });
  };
  const auto found = std::ranges::find_if(headers, sameName);
  return found == headers.end() ? std::string() : found->second;
}

}  // namespace petrun::service
