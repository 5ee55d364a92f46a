#pragma once

#include <string>
#include <string_view>

namespace petrun::game {

/// The "general/version" reply: the current version of each platform's app, as text such as
/// "1.3" or "1.0.5".
struct VersionInfo {
  std::string android;
  std::string ios;

  /// Throws std::invalid_argument naming the member when the text is not a JSON object whose
  /// present "android" and "ios" members are texts or numbers (a number reads as its decimal text).
  static VersionInfo read(std::string_view text);
  /// A plain decimal number ("1.3", "2", "0.5") as a float; anything else, a three-part
  /// version such as "1.0.5" included, is 0.
  static float parseVersion(std::string_view text);
  /// Whether the app's version is below the current one. Two plain decimal numbers compare as
  /// numbers (1.25 is below 1.3); otherwise both compare part by part as dotted versions
  /// (1.0.0 < 1.0.1 < 1.1), a text that is neither counting as 0.
  static bool isOlder(std::string_view app, std::string_view current);
};

}  // namespace petrun::game
