#include "protocol/AppVersion.h"

#include <gtest/gtest.h>

using petrun::protocol::compareDottedVersions;
using petrun::protocol::parseDottedVersion;

TEST(AppVersion, DottedVersionsCompareNumericallyPartByPart) {
  const auto v = [](const char* text) { return *parseDottedVersion(text); };
  EXPECT_LT(compareDottedVersions(v("1.2"), v("1.10")), 0);
  EXPECT_LT(compareDottedVersions(v("1.0.0"), v("1.0.1")), 0);
  EXPECT_LT(compareDottedVersions(v("1.0.1"), v("1.1")), 0);
  EXPECT_EQ(compareDottedVersions(v("1.0"), v("1.0.0")), 0);
  EXPECT_GT(compareDottedVersions(v("2"), v("1.9.9")), 0);
  for (const char* bad : {"", "1.", ".1", "1..2", "1.a", "-1", " 1", "1.2.3.4.5.6.7"}) {
    EXPECT_FALSE(parseDottedVersion(bad)) << bad;
  }
}
