/*
 * Adds the float and double overloads to namespace std, so callers use std::to_chars and
 * std::from_chars as usual, and forwards each to writeShortest or read. Float and double stay
 * separate all the way: 0.1f written as a float gives "0.1", but widened to double first it would
 * need "0.10000000149011612".
 */
#include "FloatCharconv.h"

#include "platform/web/compat/FloatText.h"

namespace std {

namespace {
// General and hex both fall to Shorter: 1e20 becomes "1e+20" there, but all 21 digits under fixed.
petrun::platform::compat::Layout layoutOf(chars_format format) {
  using petrun::platform::compat::Layout;
  if (format == chars_format::fixed) return Layout::Fixed;
  return format == chars_format::scientific ? Layout::Exponent : Layout::Shorter;
}
}  // namespace

to_chars_result to_chars(char* first, char* last, float value) {
  return petrun::platform::compat::writeShortest(first, last, value, petrun::platform::compat::Layout::Shorter);
}
to_chars_result to_chars(char* first, char* last, double value) {
  return petrun::platform::compat::writeShortest(first, last, value, petrun::platform::compat::Layout::Shorter);
}
to_chars_result to_chars(char* first, char* last, float value, chars_format format) {
  return petrun::platform::compat::writeShortest(first, last, value, layoutOf(format));
}
to_chars_result to_chars(char* first, char* last, double value, chars_format format) {
  return petrun::platform::compat::writeShortest(first, last, value, layoutOf(format));
}
// The format is left unnamed because it has no effect on what is read.
from_chars_result from_chars(const char* first, const char* last, float& value, chars_format) {
  return petrun::platform::compat::read(first, last, value);
}
from_chars_result from_chars(const char* first, const char* last, double& value, chars_format) {
  return petrun::platform::compat::read(first, last, value);
}

}  // namespace std
