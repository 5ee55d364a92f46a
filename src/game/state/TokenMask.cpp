/*
 * Shortens secrets for logging: maskTokensInJson finds the token members by pattern, without
 * parsing, and passes each value to maskToken.
 */
#include "game/state/TokenMask.h"

#include <regex>

namespace petrun::game {

std::string maskToken(std::string_view token) {
  // Four characters or fewer would otherwise be shown whole.
  if (token.size() <= 4) return "...";
  return std::string(token.substr(0, 4)) + "...";
}

std::string maskTokensInJson(std::string_view text) {
  // Group 1 runs through the value's opening quote; group 2 is the value, stepping over escaped
  // quotes.
  static const std::regex secretMember(R"re(("(?:AuthToken|auth_token|access_token|refresh_token)"\s*:\s*")((?:[^"\\]|\\.)*)")re");
  std::string masked;
  auto position = std::cregex_iterator(text.data(), text.data() + text.size(), secretMember);
  const char* copiedUpTo = text.data();
  for (; position != std::cregex_iterator(); ++position) {
    const auto& match = *position;
    masked.append(copiedUpTo, match[0].first);
    masked.append(match[1].first, match[1].second);
    masked += maskToken(std::string_view(match[2].first, static_cast<size_t>(match[2].length())));
    // The match consumed the closing quote outside both groups, so it is put back.
    masked += '"';
    copiedUpTo = match[0].second;
  }
  masked.append(copiedUpTo, text.data() + text.size());
  return masked;
}

}  // namespace petrun::game
