/*
 * Checks the nesting limit of JSON text, both in the depth test alone and in the parser, which
 * gives a discarded value for too deep and for malformed text.
 */
#include "common/JsonText.h"

#include <gtest/gtest.h>

#include <string>

using petrun::common::jsonDepthWithin;
using petrun::common::kMaxJsonDepth;
using petrun::common::parseJson;

namespace {
// Empty arrays nested `depth` levels deep; 3 gives "[[[]]]".
std::string arrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }
}  // namespace

TEST(JsonText, NestingIsBoundedOutsideStringsOnly) {
  // The limit is inclusive: in the object cases below, two objects, an array and an inner object
  // make 4 levels, so limit 4 accepts them and 3 does not.
  const struct {
    std::string text;
    int limit;
    bool within;
  } cases[] = {
      {arrays(3), 3, true},
      {arrays(4), 3, false},
      {R"({"a":{"b":[1,{"c":2}]}})", 4, true},
      {R"({"a":{"b":[1,{"c":2}]}})", 3, false},
      {R"(["[[[[", "{{{{"])", 1, true},          // brackets inside strings
      {R"(["\"[[[[\\", [1]])", 2, true},         // an escaped quote does not end the string
      {R"(["\\"], [[[]]])", 3, true},            // an escaped backslash does
      {R"(["\\"], [[[]]])", 2, false},
      {"]]]]" + arrays(2), 2, true},             // stray closers do not make room
  };
  for (const auto& c : cases) EXPECT_EQ(jsonDepthWithin(c.text, c.limit), c.within) << c.text << " within " << c.limit;
}

TEST(JsonText, ParseRefusesTooDeepAndBadTextAlike) {
  EXPECT_EQ(parseJson(arrays(kMaxJsonDepth)).dump(), arrays(kMaxJsonDepth));
  EXPECT_TRUE(parseJson(arrays(kMaxJsonDepth + 1)).is_discarded());
  // A depth far beyond the limit must come back as an ordinary refusal, not exhaust the stack.
  EXPECT_TRUE(parseJson("{\"a\":" + arrays(100'000) + "}").is_discarded());
  EXPECT_TRUE(parseJson("{not json").is_discarded());
  EXPECT_EQ(parseJson(R"({"magnet":2})")["magnet"], 2);
}
