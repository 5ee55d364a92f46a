#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace petrun::common {

/// The deepest nesting of arrays and objects accepted in a JSON text read from outside (a reply,
/// a file the player or operator edits, a form field). The deepest real document nests 4 levels;
/// the JSON writer and some readers recurse once per level, so an unbounded depth could exhaust
/// the stack.
inline constexpr int kMaxJsonDepth = 64;

/// Whether `text` nests arrays and objects at most `maxDepth` levels deep (brackets inside strings
/// do not count). One pass over the text; it does not check that the text is JSON otherwise.
bool jsonDepthWithin(std::string_view text, int maxDepth = kMaxJsonDepth);

/// `text` parsed as JSON, or a discarded value (`is_discarded()`) when it is not JSON or nests
/// deeper than `maxDepth`. Never throws for bad input.
nlohmann::json parseJson(std::string_view text, int maxDepth = kMaxJsonDepth);

}  // namespace petrun::common
