#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace petrun::engine::utf8 {

/// The code point starting at text[i] and the byte length of its encoding; a malformed byte
/// reads as U+FFFD of length 1.
struct Decoded {
  char32_t codePoint;
  std::size_t length;
};
Decoded decode(std::string_view text, std::size_t i);
/// The number of code points.
int length(std::string_view text);
/// The byte offset just after the first `codePoints` code points.
std::size_t prefixBytes(std::string_view text, int codePoints);
/// The byte offset where the last code point starts (0 for an empty text).
std::size_t lastCharacterStart(std::string_view text);

}  // namespace petrun::engine::utf8
