#include "game/meta/StorePageVersion.h"

namespace petrun::game {

namespace {

constexpr std::string_view kLabel = "Current Version";
constexpr std::string_view kClose = "</span>";

bool isLineBreak(char c) { return c == '\n' || c == '\r'; }
bool isVersionChar(char c) { return (c >= '0' && c <= '9') || c == '.'; }

/// The version of a `>VERSION</span>` starting at `at`, if one starts there.
std::optional<std::string> versionAt(std::string_view page, std::size_t at) {
  if (page[at] != '>') return std::nullopt;
  std::size_t end = at + 1;
  while (end < page.size() && isVersionChar(page[end])) ++end;
  if (end == at + 1 || page.substr(end, kClose.size()) != kClose) return std::nullopt;
  return std::string(page.substr(at + 1, end - at - 1));
}

}  // namespace

std::optional<std::string> storePageVersion(std::string_view page) {
  std::size_t label = page.find(kLabel);
  while (label != std::string_view::npos) {
    // The entry's ">" comes after at least one character following the label, on the label's line.
    std::size_t at = label + kLabel.size();
    for (; at < page.size() && !isLineBreak(page[at]); ++at) {
      if (at + 1 < page.size()) {
        if (auto version = versionAt(page, at + 1)) return version;
      }
    }
    // A later label on the same line sees only entries this one already tried: go past the line.
    label = page.find(kLabel, at);
  }
  return std::nullopt;
}

}  // namespace petrun::game
