#pragma once

#include <string>
#include <string_view>

namespace petrun::game {

/// The "general/version" reply: the current version number of each platform's app, as decimal
/// text such as "1.3".
struct VersionInfo {
  std::string android;
  std::string ios;

  /// Throws std::invalid_argument naming the member when the text is not a JSON object whose
  /// present "android" and "ios" members are texts or numbers (a number reads as its decimal text).
  static VersionInfo read(std::string_view text);
  /// A plain decimal number ("1.3", "2", "0.5") as a float; anything else, a three-part
  /// version such as "1.0.5" included, is 0.
  static float parseVersion(std::string_view text);
};

}  // namespace petrun::game
