#include "protocol/TokenText.h"

#include <algorithm>
#include <array>

namespace petrun::protocol {

namespace {

constexpr std::array<std::string_view, 4> kSecretMembers = {"AuthToken", "auth_token", "access_token",
                                                            "refresh_token"};

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

/// Index just past the closing quote of the string whose opening quote is at `open`, or npos
/// when the string does not end.
size_t stringEnd(std::string_view text, size_t open) {
  for (size_t i = open + 1; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '"') {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

/// `quoted` is a whole string with both quotes.
bool isSecretMember(std::string_view quoted) {
  const std::string_view name = quoted.substr(1, quoted.size() - 2);
  return std::find(kSecretMembers.begin(), kSecretMembers.end(), name) != kSecretMembers.end();
}

/// Index of the value that follows a member name ending at `from` (spaces, a colon, spaces), or
/// npos when no value follows.
size_t valueStart(std::string_view text, size_t from) {
  size_t i = from;
  while (i < text.size() && isJsonSpace(text[i])) ++i;
  if (i >= text.size() || text[i] != ':') return std::string_view::npos;
  ++i;
  while (i < text.size() && isJsonSpace(text[i])) ++i;
  return i < text.size() ? i : std::string_view::npos;
}

bool isNumberCharacter(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

}  // namespace

std::string maskToken(std::string_view token) {
  if (token.size() <= 4) return "...";
  return std::string(token.substr(0, 4)) + "...";
}

std::string maskTokensInJson(std::string_view text) {
  std::string masked;
  masked.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '"') {
      masked += text[i++];
      continue;
    }
    const size_t nameEnd = stringEnd(text, i);
    if (nameEnd == std::string_view::npos) {
      masked.append(text.substr(i));
      break;
    }
    const std::string_view name = text.substr(i, nameEnd - i);
    masked.append(name);
    i = nameEnd;
    const size_t open = isSecretMember(name) ? valueStart(text, nameEnd) : std::string_view::npos;
    if (open == std::string_view::npos) continue;
    masked.append(text.substr(nameEnd, open - nameEnd));
    if (text[open] != '"') {
      // A token sent as a number is as secret as one sent as text.
      size_t end = open;
      while (end < text.size() && isNumberCharacter(text[end])) ++end;
      masked += end > open ? maskToken(text.substr(open, end - open)) : "";
      i = end;
      continue;
    }
    const size_t close = stringEnd(text, open);
    const size_t valueEnd = close == std::string_view::npos ? text.size() : close - 1;
    masked += '"';
    masked += maskToken(text.substr(open + 1, valueEnd - open - 1));
    masked += '"';
    i = close == std::string_view::npos ? text.size() : close;
  }
  return masked;
}

bool isValidToken(std::string_view token) {
  return !token.empty() && std::all_of(token.begin(), token.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u < 0x7F;
  });
}

bool areUsableTokens(const AuthData& tokens) {
  return tokens.access_token && tokens.refresh_token && isValidToken(*tokens.access_token) &&
         isValidToken(*tokens.refresh_token);
}

}  // namespace petrun::protocol
