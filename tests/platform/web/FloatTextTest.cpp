#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "platform/web/compat/FloatText.h"

namespace petrun::platform::compat {
namespace {

// The browser build's conversions are checked against this machine's C++ library, which has them.

template <class T>
std::string ours(T value, Layout layout) {
  char buffer[400];
  const auto result = writeShortest(buffer, buffer + sizeof buffer, value, layout);
  EXPECT_EQ(result.ec, std::errc()) << value;
  return std::string(buffer, result.ptr);
}

template <class T>
std::string standard(T value, Layout layout) {
  char buffer[400];
  const auto result = layout == Layout::Shorter  ? std::to_chars(buffer, buffer + sizeof buffer, value)
                      : layout == Layout::Fixed ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                                                : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  return std::string(buffer, result.ptr);
}

template <class T, class Bits>
void compareRandomValues(std::uint64_t seed) {
  std::mt19937_64 random(seed);
  int compared = 0;
  while (compared < 20000) {
    const T value = std::bit_cast<T>(static_cast<Bits>(random()));
    if (!std::isfinite(value)) continue;
    ++compared;
    for (const Layout layout : {Layout::Shorter, Layout::Fixed, Layout::Exponent}) {
      ASSERT_EQ(ours(value, layout), standard(value, layout)) << "bits " << std::bit_cast<Bits>(value);
    }
  }
}

TEST(FloatText, WritesWhatTheStandardLibraryWrites) {
  for (const float value : {0.0f, -0.0f, 1.0f, 0.1f, 12.5f, 125.0f, 1e6f, 1e7f, 123456789.0f, 0.30000001f, 1e-6f, 3.4e38f,
                            1.17549435e-38f, 1e-45f, 16777216.0f, 0.55885965f, -2.5f}) {
    for (const Layout layout : {Layout::Shorter, Layout::Fixed, Layout::Exponent}) {
      EXPECT_EQ(ours(value, layout), standard(value, layout)) << value;
    }
  }
  for (const double value : {0.1, 1e22, 1e23, 5e-324, 1.7976931348623157e308, 123.456, 2.0 / 3.0}) {
    for (const Layout layout : {Layout::Shorter, Layout::Fixed, Layout::Exponent}) {
      EXPECT_EQ(ours(value, layout), standard(value, layout)) << value;
    }
  }
  compareRandomValues<float, std::uint32_t>(7);
  compareRandomValues<double, std::uint64_t>(11);
  EXPECT_EQ(ours(std::numeric_limits<float>::infinity(), Layout::Shorter), "inf");
  EXPECT_EQ(ours(-std::numeric_limits<double>::infinity(), Layout::Fixed), "-inf");
  EXPECT_EQ(ours(std::numeric_limits<float>::quiet_NaN(), Layout::Shorter), "nan");
}

TEST(FloatText, ReportsATooSmallBuffer) {
  char buffer[4];
  const auto result = writeShortest(buffer, buffer + sizeof buffer, 12345.5f, Layout::Fixed);
  EXPECT_EQ(result.ec, std::errc::value_too_large);
  EXPECT_EQ(result.ptr, buffer + sizeof buffer);
}

template <class T>
void compareReading(const std::string& text) {
  T mine = 42, theirs = 42;
  const auto a = read(text.data(), text.data() + text.size(), mine);
  const auto b = std::from_chars(text.data(), text.data() + text.size(), theirs);
  EXPECT_EQ(a.ec, b.ec) << '"' << text << '"';
  EXPECT_EQ(a.ptr - text.data(), b.ptr - text.data()) << '"' << text << '"';
  if (b.ec == std::errc() && !std::isnan(theirs)) {
    EXPECT_EQ(mine, theirs) << '"' << text << '"';
  }
  if (b.ec != std::errc()) {
    EXPECT_EQ(mine, T(42)) << "untouched on failure: \"" << text << '"';
  }
}

TEST(FloatText, ReadsAsTheStandardLibraryReads) {
  const char* texts[] = {"12.5", "-0.25", "1e3", "1E-3", "0.1x", "7.", ".5", "inf", "-Infinity", "nan", "nan(123)",
                         "1e", "1e+", "3.4e39", "1e-50", "+1", " 1", "x", "", "-", ".", "0x1p3", "1.5e+308e",
                         "123456789012345678901234567890", "00012", "1e-400"};
  for (const char* text : texts) {
    compareReading<float>(text);
    compareReading<double>(text);
  }
}

}  // namespace
}  // namespace petrun::platform::compat
