#include "platform/web/compat/FloatText.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace petrun::platform::compat {

namespace {

template <class T>
T parse(const char* text) {
  if constexpr (std::is_same_v<T, float>) return std::strtof(text, nullptr);
  else return std::strtod(text, nullptr);
}

/// A positive finite value as significant digits and the power of ten of the first one.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

/// The correctly rounded decimal with the fewest digits that reads back as `value` (> 0): the
/// closest value of each length is tried, and the closest one of a length lies within the
/// rounding interval whenever any of that length does.
template <class T>
Decimal shortest(T value) {
  constexpr int kMostDigits = std::is_same_v<T, float> ? 9 : 17;
  char text[48];
  for (int digits = 1; digits <= kMostDigits; ++digits) {
    std::snprintf(text, sizeof text, "%.*e", digits - 1, static_cast<double>(value));
    if (parse<T>(text) == value) break;
  }
  Decimal decimal;
  const char* at = text;
  for (; *at != 'e'; ++at) {
    if (*at != '.') decimal.digits.push_back(*at);
  }
  decimal.exponent = std::atoi(at + 1);
  while (decimal.digits.size() > 1 && decimal.digits.back() == '0') decimal.digits.pop_back();
  return decimal;
}

/// The fixed form: the whole value's digits as printf's %f writes them with as few fractional
/// digits as read back the same. A value whose shortest digits end at or before its units digit
/// is a whole number (its neighbours are further apart than 1), written exactly.
template <class T>
std::string fixedForm(const Decimal& d, T value) {
  const int count = static_cast<int>(d.digits.size());
  if (d.exponent < 0) return "0." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
  if (count <= d.exponent + 1) {
    char text[400];
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
    return text;
  }
  return d.digits.substr(0, static_cast<std::size_t>(d.exponent + 1)) + "." +
         d.digits.substr(static_cast<std::size_t>(d.exponent + 1));
}

std::string exponentForm(const Decimal& d) {
  std::string text = d.digits.substr(0, 1);
  if (d.digits.size() > 1) text += "." + d.digits.substr(1);
  const int magnitude = std::abs(d.exponent);
  text += d.exponent < 0 ? "e-" : "e+";
  if (magnitude < 10) text += '0';
  return text + std::to_string(magnitude);
}

template <class T>
std::to_chars_result write(char* first, char* last, T value, Layout layout) {
  std::string text;
  if (std::signbit(value)) text = "-";
  if (std::isnan(value)) {
    text += "nan";
  } else if (std::isinf(value)) {
    text += "inf";
  } else if (value == 0) {
    text += layout == Layout::Exponent ? "0e+00" : "0";
  } else {
    const Decimal decimal = shortest(std::fabs(value));
    std::string fixedText = fixedForm(decimal, std::fabs(value));
    std::string exponentText = exponentForm(decimal);
    const bool exponent =
        layout == Layout::Exponent || (layout == Layout::Shorter && exponentText.size() < fixedText.size());
    text += exponent ? exponentText : fixedText;
  }
  if (static_cast<std::size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

bool startsWithWord(const char* at, const char* last, const char* word) {
  const std::size_t length = std::strlen(word);
  if (static_cast<std::size_t>(last - at) < length) return false;
  for (std::size_t i = 0; i < length; ++i) {
    if (std::tolower(static_cast<unsigned char>(at[i])) != word[i]) return false;
  }
  return true;
}

/// The end of the longest prefix of [at, last) in the general form after the sign, or `at`.
const char* endOfNumber(const char* at, const char* last) {
  if (startsWithWord(at, last, "infinity")) return at + 8;
  if (startsWithWord(at, last, "inf")) return at + 3;
  if (startsWithWord(at, last, "nan")) {
    const char* end = at + 3;
    if (end < last && *end == '(') {
      const char* close = end + 1;
      while (close < last && (std::isalnum(static_cast<unsigned char>(*close)) || *close == '_')) ++close;
      if (close < last && *close == ')') return close + 1;
    }
    return end;
  }
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  const char* end = at;
  bool digits = false;
  while (end < last && isDigit(*end)) ++end, digits = true;
  if (end < last && *end == '.') {
    ++end;
    while (end < last && isDigit(*end)) ++end, digits = true;
  }
  if (!digits) return at;
  if (end < last && (*end == 'e' || *end == 'E')) {
    const char* exponent = end + 1;
    if (exponent < last && (*exponent == '+' || *exponent == '-')) ++exponent;
    if (exponent < last && isDigit(*exponent)) {
      while (exponent < last && isDigit(*exponent)) ++exponent;
      end = exponent;
    }
  }
  return end;
}

template <class T>
std::from_chars_result readValue(const char* first, const char* last, T& value) {
  const char* at = first < last && *first == '-' ? first + 1 : first;
  const char* end = endOfNumber(at, last);
  if (end == at) return {first, std::errc::invalid_argument};
  const std::string text(first, end);
  errno = 0;
  const T parsed = parse<T>(text.c_str());
  if (errno == ERANGE && (parsed == 0 || std::isinf(parsed))) return {end, std::errc::result_out_of_range};
  value = parsed;
  return {end, std::errc()};
}

}  // namespace

std::to_chars_result writeShortest(char* first, char* last, float value, Layout layout) {
  return write(first, last, value, layout);
}
std::to_chars_result writeShortest(char* first, char* last, double value, Layout layout) {
  return write(first, last, value, layout);
}
std::from_chars_result read(const char* first, const char* last, float& value) { return readValue(first, last, value); }
std::from_chars_result read(const char* first, const char* last, double& value) { return readValue(first, last, value); }

}  // namespace petrun::platform::compat
