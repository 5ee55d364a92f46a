/*
 * Reads the version reply and decides whether an app is out of date. The reply's versions are kept
 * as text, and isOlder picks the comparison from the form of both texts. It shares isPlainDecimal
 * with parseVersion, so the two agree on what counts as a number.
 */
#include "game/meta/VersionInfo.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/JsonText.h"
#include "protocol/AppVersion.h"

namespace petrun::game {

namespace {

void readVersion(const nlohmann::json& document, const char* key, std::string& out) {
  const auto found = document.find(key);
  if (found == document.end() || found->is_null()) return;
  if (found->is_string()) {
    out = found->get<std::string>();
  } else if (found->is_number()) {
    char text[32];
    // A JSON number loses its trailing zeros, so 1.10 becomes "1.1"; 32 characters are enough for
    // a float's shortest form.
    const auto written = std::to_chars(text, text + sizeof text, found->get<float>());  // shortest form: 1.3
    out.assign(text, written.ptr);
  } else {
    throw std::invalid_argument("member \"" + std::string(key) + "\": expected a version text");
  }
}

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

/// Spaces, an optional sign, digits with at most one "." (at least one digit, none needed after
/// the "."), spaces; checked in one pass, so any length of text is safe.
bool isPlainDecimal(std::string_view text) {
  std::size_t at = 0;
  const auto skip = [&](auto&& accepts) {
    const std::size_t from = at;
    while (at < text.size() && accepts(text[at])) ++at;
    return at - from;
  };
  skip(isSpace);
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  std::size_t digits = skip(isDigit);
  if (at < text.size() && text[at] == '.') {
    ++at;
    digits += skip(isDigit);
  }
  skip(isSpace);
  // The whole text must be used up: in "1.0.5" the scan stops at the second dot, so it is refused.
  return digits > 0 && at == text.size();
}

}  // namespace

VersionInfo VersionInfo::read(std::string_view text) {
  const auto document = common::parseJson(text);
  if (document.is_discarded()) throw std::invalid_argument("not valid JSON, or nested too deep");
  if (!document.is_object()) throw std::invalid_argument("expected a JSON object");
  VersionInfo info;
  readVersion(document, "android", info.android);
  readVersion(document, "ios", info.ios);
  return info;
}

bool VersionInfo::isOlder(std::string_view app, std::string_view current) {
  if (isPlainDecimal(app) && isPlainDecimal(current)) return parseVersion(app) < parseVersion(current);
  // 1.3 against 1.0.5 comes here because one text is not a plain decimal; the second parts, 3 and
  // 0, decide, so 1.3 is not older.
  const auto parts = [](std::string_view text) { return protocol::parseDottedVersion(text).value_or(std::vector<long>{0}); };
  return protocol::compareDottedVersions(parts(app), parts(current)) < 0;
}

float VersionInfo::parseVersion(std::string_view text) {
  if (!isPlainDecimal(text)) return 0;
  // strtof needs a terminated string, which a view does not promise, hence the copy.
  const float value = std::strtof(std::string(text).c_str(), nullptr);
  // A number too large for a float comes back as infinity and counts as 0.
  return std::isfinite(value) ? value : 0;
}

}  // namespace petrun::game
