#pragma once

#include <charconv>

namespace petrun::platform::compat {

/// How writeShortest lays out its digits.
enum class Layout {
  Shorter,   ///< std::to_chars(first, last, value): the shorter of the other two, Fixed on a tie
  Fixed,     ///< std::chars_format::fixed
  Exponent,  ///< std::chars_format::scientific
};

/// The floating-point text conversions the browser build's C++ library lacks, with the standard's
/// results: `writeShortest` as std::to_chars without a precision, the fewest digits that read
/// back as the same value; `read` as std::from_chars with chars_format::general.
std::to_chars_result writeShortest(char* first, char* last, float value, Layout layout);
std::to_chars_result writeShortest(char* first, char* last, double value, Layout layout);
std::from_chars_result read(const char* first, const char* last, float& value);
std::from_chars_result read(const char* first, const char* last, double& value);

}  // namespace petrun::platform::compat
