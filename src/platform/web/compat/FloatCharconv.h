// The floating-point forms of std::to_chars and std::from_chars for the browser build: Emscripten
// 3.1.6's C++ library has only the integral ones. Included ahead of every source of that build.
// to_chars writes the shortest text that reads back as the same value (the plain form and
// chars_format::fixed and scientific; general and hex are written as the plain form); from_chars
// reads the standard's general form whatever the format (no leading '+', no spaces, no
// hexadecimal), leaving the value untouched when out of range.
#pragma once

#include <charconv>

namespace std {

to_chars_result to_chars(char* first, char* last, float value);
to_chars_result to_chars(char* first, char* last, double value);
to_chars_result to_chars(char* first, char* last, float value, chars_format format);
to_chars_result to_chars(char* first, char* last, double value, chars_format format);
from_chars_result from_chars(const char* first, const char* last, float& value,
                             chars_format format = chars_format::general);
from_chars_result from_chars(const char* first, const char* last, double& value,
                             chars_format format = chars_format::general);

}  // namespace std
