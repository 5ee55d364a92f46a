/*
 * Builds URL-safe text byte by byte, so a multi-byte UTF-8 character becomes several %XX groups;
 * the form encoder passes keys and values through the same escaping.
 */
#include "engine/net/UrlEncoding.h"

namespace petrun::engine {

namespace {
bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '~';
}
}  // namespace

std::string percentEncode(std::string_view text, std::string_view alsoKept) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // Where char is signed, bytes from 0x80 up would be negative and index outside the hex table.
    const auto c = static_cast<unsigned char>(ch);
    if (isUnreserved(c) || alsoKept.find(ch) != std::string_view::npos) {
      out += ch;
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0x0F];
    }
  }
  return out;
}

std::string encodeForm(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string out;
  for (const auto& [key, value] : fields) {
    // Even an empty first field has added "=", so only the first pair goes without "&".
    if (!out.empty()) out += '&';
    out += percentEncode(key);
    out += '=';
    out += percentEncode(value);
  }
  return out;
}

}  // namespace petrun::engine
