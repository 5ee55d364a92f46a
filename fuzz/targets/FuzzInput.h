#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

namespace petrun::fuzz {

/// The fuzzer's bytes as text.
inline std::string_view text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

/// Splits off the first byte as a selector among `choices` alternatives; the rest is the text.
inline std::pair<size_t, std::string_view> select(const uint8_t* data, size_t size, size_t choices) {
  if (size == 0) return {0, {}};
  return {data[0] % choices, text(data + 1, size - 1)};
}

}  // namespace petrun::fuzz
