/*
 * Turns form-encoded text into decoded keys and values. parseForm cuts the raw text at "&" and at
 * the first "=" and only then passes each side to decode, so an escaped separator stays part of
 * its key or value.
 */
#include "api/UrlForm.h"

namespace petrun::service::url {

namespace {
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::string decode(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Both digits must lie inside the text: "%41" becomes "A", while "%4" at the end is copied as
    // it stands.
    if (c == '%' && i + 2 < text.size()) {
      const int high = hexValue(text[i + 1]);
      const int low = hexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(plusIsSpace && c == '+' ? ' ' : c);
  }
  return out;
}

void parseForm(std::string_view text, Form& form) {
  while (!text.empty()) {
    const auto amp = text.find('&');
    const std::string_view pair = text.substr(0, amp);
    if (!pair.empty()) {
      // Without "=", eq is npos and substr(0, eq) below is the whole pair.
      const auto eq = pair.find('=');
      const std::string_view value = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
      form.emplace(decode(pair.substr(0, eq), true), decode(value, true));
    }
    if (amp == std::string_view::npos) break;
    text.remove_prefix(amp + 1);
  }
}

}  // namespace petrun::service::url
