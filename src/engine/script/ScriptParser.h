#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "engine/script/ScriptAction.h"

namespace petrun::engine {

/// A script that cannot be run; what() reads "FILE:LINE: problem".
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Reads the scripted-run language: one action per line, `#` starts a comment, arguments are
/// separated by spaces and a double-quoted argument may hold spaces (\" and \\ escape). A TEXT
/// of the form @file:PATH is replaced by that file's content (PATH relative to the script).
/// Expectations default to a timeout of 5 seconds of game time.
///
/// Responsible for turning text into actions and refusing anything malformed, naming the line.
class ScriptParser {
 public:
  static constexpr float kDefaultExpectTimeout = 5.0f;

  /// `origin` names the script in messages and anchors @file: paths.
  static std::vector<ScriptAction> parse(std::string_view text, const std::filesystem::path& origin);
  static std::vector<ScriptAction> parseFile(const std::filesystem::path& file);
};

}  // namespace petrun::engine
