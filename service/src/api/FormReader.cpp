/*
 * Turns form text into range-checked values. Each typed reader gets its text through raw(), which
 * insists on a single occurrence, and most also through the length limit of text(). Failures go to
 * refuse(), which keeps the first one. An empty result can also mean that an optional field was
 * absent, so callers must look at problem() before using what they read.
 */
#include "api/FormReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/JsonText.h"

namespace petrun::service {

namespace {
constexpr int64_t kMaxCount = 1'000'000;
constexpr std::size_t kMaxNumberText = 32;
}  // namespace

void FormReader::refuse(const char* code, const char* key) {
  if (!problem_) problem_ = Refusal{400, code, key};
}

std::optional<std::string> FormReader::raw(const char* key, bool required) {
  const auto [first, last] = form_.equal_range(key);
  if (first == last) {
    if (required) refuse("ERR_MISSING_FIELD", key);
    return std::nullopt;
  }
  // A repeated field is refused rather than one of its values being picked.
  if (std::next(first) != last) {
    refuse("ERR_FIELD", key);
    return std::nullopt;
  }
  return first->second;
}

std::optional<std::string> FormReader::text(const char* key, std::size_t maxLength, bool required) {
  auto value = raw(key, required);
  if (value && value->size() > maxLength) {
    refuse("ERR_FIELD", key);
    return std::nullopt;
  }
  return value;
}

std::optional<int64_t> FormReader::integer(const char* key, int64_t min, int64_t max, bool required) {
  const auto value = text(key, kMaxNumberText, required);
  if (!value) return std::nullopt;
  int64_t out = 0;
  const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), out);
  // from_chars stops at the first character it cannot use, so the end is compared too: "12x"
  // parses as 12 but is refused. It skips no leading spaces and takes no plus sign, so those fail
  // as well.
  if (value->empty() || error != std::errc() || end != value->data() + value->size() || out < min || out > max) {
    refuse("ERR_FIELD", key);
    return std::nullopt;
  }
  return out;
}

std::optional<double> FormReader::number(const char* key, double min, double max, bool required) {
  const auto value = text(key, kMaxNumberText, required);
  if (!value) return std::nullopt;
  double out = 0;
  // The fixed format takes no exponent: "1e3" stops at the "e" and fails the end check.
  const auto [end, error] =
      std::from_chars(value->data(), value->data() + value->size(), out, std::chars_format::fixed);
  // from_chars accepts "nan" and "inf". A NaN compares false with both bounds and would pass the
  // range check, hence isfinite().
  if (value->empty() || error != std::errc() || end != value->data() + value->size() || !std::isfinite(out) ||
      out < min || out > max) {
    refuse("ERR_FIELD", key);
    return std::nullopt;
  }
  return out;
}

std::optional<bool> FormReader::boolean(const char* key, bool required) {
  const auto value = text(key, 8, required);
  if (!value) return std::nullopt;
  if (*value == "True" || *value == "true" || *value == "1") return true;
  if (*value == "False" || *value == "false" || *value == "0") return false;
  refuse("ERR_FIELD", key);
  return std::nullopt;
}

std::optional<int64_t> FormReader::cents(const char* key, double maxCoins, bool required) {
  const auto coins = number(key, 0.0, maxCoins, required);
  // Past this point the field is known to occur exactly once, so reading it again through raw()
  // below cannot come back empty.
  if (!coins) return std::nullopt;
  // number() took the text as plain decimals: any digit but 0 past the second decimal is a
  // fraction of a cent, which would otherwise be rounded into one.
  const std::string text = *raw(key, required);
  const auto point = text.find('.');
  // The search starts at the third decimal: "1.250" has only a zero there and gives 125, while
  // "0.005" has a 5 and is refused.
  if (point != std::string::npos && text.find_first_not_of('0', std::min(text.size(), point + 3)) != std::string::npos) {
    refuse("ERR_FIELD", key);
    return std::nullopt;
  }
  // Rounding, not truncating: 0.29 * 100.0 is slightly below 29 in binary floating point and would
  // otherwise become 28.
  return std::llround(*coins * 100.0);
}

std::optional<PowerUps> FormReader::powerUps(const char* key, bool required) {
  const auto value = text(key, 256, required);
  if (!value) return std::nullopt;
  const auto json = common::parseJson(*value);
  PowerUps out;
  const auto count = [&](const char* kind, int64_t& into) {
    // contains() must come before the const operator[], which may not be used with a missing key.
    // A count written as 1.0 is not an integer to the parser and is refused.
    if (!json.is_object() || !json.contains(kind) || !json[kind].is_number_integer()) return false;
    into = json[kind].get<int64_t>();
    return into >= 0 && into <= kMaxCount;
  };
  if (json.is_discarded() || !count("magnet", out.magnet) || !count("snail", out.snail) ||
      !count("shield", out.shield)) {
    refuse("ERR_FIELD", key);
    return std::nullopt;
  }
  return out;
}

}  // namespace petrun::service
