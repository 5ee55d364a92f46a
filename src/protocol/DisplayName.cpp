/*
 * Checks the characters of a name and shortens names for display. Validation counts bytes, which
 * equal characters because just ASCII passes; shortening counts code points, so a cut never splits
 * a UTF-8 sequence.
 */
#include "protocol/DisplayName.h"

#include <algorithm>
#include <cctype>

namespace petrun::protocol {

namespace {
constexpr std::size_t kShownCodePoints = 18;

/// Byte offset of the code point `count` in UTF-8 text, or npos when the text is shorter.
std::size_t codePointOffset(std::string_view text, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a code point and are not counted: in "éa" code point 1
    // starts at byte 2.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (seen++ == count) return i;
  }
  return std::string_view::npos;
}
}  // namespace

bool isValidName(std::string_view name, std::size_t maxLength) {
  if (name.empty() || name.size() > maxLength) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x80 && std::isalnum(u)) || c == ' ' || c == '_' || c == '-';
  });
}

std::string formatName(std::optional<std::string_view> name) {
  if (!name || name->empty()) return "";
  std::string formatted(*name);
  formatted[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(formatted[0])));
  // Index 17 exists from 18 code points on. At exactly 18 the second lookup gives npos, so substr
  // keeps the whole name and "..." still follows.
  if (codePointOffset(formatted, kShownCodePoints - 1) == std::string::npos) return formatted;
  return formatted.substr(0, codePointOffset(formatted, kShownCodePoints)) + "...";
}

}  // namespace petrun::protocol
