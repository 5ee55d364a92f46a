#include "game/meta/VersionInfo.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <stdexcept>

#include <nlohmann/json.hpp>


namespace petrun::game {

namespace {

void readVersion(const nlohmann::json& document, const char* key, std::string& out) {
  const auto found = document.find(key);
  if (found == document.end() || found->is_null()) return;
  if (found->is_string()) {
    out = found->get<std::string>();
  } else if (found->is_number()) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, found->get<float>());  // shortest form: 1.3
    out.assign(text, written.ptr);
  } else {
    throw std::invalid_argument("member \"" + std::string(key) + "\": expected a version text");
  }
}

}  // namespace

VersionInfo VersionInfo::read(std::string_view text) {
  const auto document = nlohmann::json::parse(text, nullptr, false);
  if (document.is_discarded()) throw std::invalid_argument("not valid JSON");
  if (!document.is_object()) throw std::invalid_argument("expected a JSON object");
  VersionInfo info;
  readVersion(document, "android", info.android);
  readVersion(document, "ios", info.ios);
  return info;
}

float VersionInfo::parseVersion(std::string_view text) {
  static const std::regex plainDecimal(R"(\s*[+-]?(\d+\.?\d*|\.\d+)\s*)");
  if (!std::regex_match(text.begin(), text.end(), plainDecimal)) return 0;
  const float value = std::strtof(std::string(text).c_str(), nullptr);
  return std::isfinite(value) ? value : 0;
}

}  // namespace petrun::game
