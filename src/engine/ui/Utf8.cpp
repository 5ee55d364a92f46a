/*
 * Walks UTF-8 text one code point at a time. decode reads a single sequence, and length and
 * prefixBytes advance by the byte length it returns; that is at least 1 even for malformed input,
 * so their loops end. lastCharacterStart steps backwards over continuation bytes instead.
 */
#include "engine/ui/Utf8.h"

namespace petrun::engine::utf8 {
namespace {

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

// i must be below text.size(), because the lead byte is read before the bounds check.
Decoded decode(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t length = 0;
  char32_t value = 0;
  if (lead < 0x80) return {lead, 1};
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
  } else {
    return {U'\uFFFD', 1};
  }
  if (i + length > text.size()) return {U'\uFFFD', 1};
  for (std::size_t k = 1; k < length; ++k) {
    const auto c = static_cast<unsigned char>(text[i + k]);
    if (!continuation(c)) return {U'\uFFFD', 1};
    // Each continuation byte appends six bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
    value = (value << 6) | (c & 0x3F);
  }
  return {value, length};
}

int length(std::string_view text) {
  int count = 0;
  for (std::size_t i = 0; i < text.size(); i += decode(text, i).length) ++count;
  return count;
}

std::size_t prefixBytes(std::string_view text, int codePoints) {
  std::size_t i = 0;
  for (int n = 0; n < codePoints && i < text.size(); ++n) i += decode(text, i).length;
  return i;
}

std::size_t lastCharacterStart(std::string_view text) {
  std::size_t i = text.size();
  while (i > 0) {
    --i;
    if (!continuation(static_cast<unsigned char>(text[i]))) break;
  }
  return i;
}

}  // namespace petrun::engine::utf8
