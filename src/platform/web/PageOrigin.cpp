/*
 * Reduces the request address and the page's origin to scheme, host and port and compares the two.
 * A path is settled by its first two characters alone; any other address goes through originOf,
 * and one that cannot be reduced counts as foreign, as does every absolute address when the page's
 * own origin cannot be reduced.
 */
#include "platform/web/PageOrigin.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

namespace petrun::platform {

namespace {

// Scheme and host are held lower-cased and a default port as empty text, so the member-wise ==
// compares equivalent spellings as equal.
struct Origin {
  std::string scheme;
  std::string host;
  std::string port;
  bool operator==(const Origin&) const = default;
};

std::string lowerCased(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

/// The scheme, host and port of an absolute http(s) address; nullopt for anything else.
std::optional<Origin> originOf(std::string_view url) {
  const auto colon = url.find("://");
  if (colon == std::string_view::npos) return std::nullopt;
  Origin origin{lowerCased(url.substr(0, colon)), {}, {}};
  if (origin.scheme != "http" && origin.scheme != "https") return std::nullopt;
  std::string_view rest = url.substr(colon + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  // A user part ("user@host") names another authority than it seems to: refuse it.
  if (rest.empty() || rest.find('@') != std::string_view::npos) return std::nullopt;
  const auto bracket = rest.rfind(']');
  const auto portColon = rest.rfind(':');
  // In "[::1]:8080" the last colon starts the port; in "[::1]" it lies before the bracket and
  // belongs to the IPv6 host.
  if (portColon != std::string_view::npos && (bracket == std::string_view::npos || portColon > bracket)) {
    origin.port = std::string(rest.substr(portColon + 1));
    rest = rest.substr(0, portColon);
    if (origin.port.empty() || !std::all_of(origin.port.begin(), origin.port.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
      return std::nullopt;
    }
  }
  if (rest.empty()) return std::nullopt;
  origin.host = lowerCased(rest);
  if (origin.port.empty() || origin.port == (origin.scheme == "https" ? "443" : "80")) origin.port.clear();
  return origin;
}

}  // namespace

bool isOnPageOrigin(std::string_view url, std::string_view origin) {
  // Browsers resolve "//host" and "/\host" to another host, although both start like a path.
  if (url.starts_with('/')) return !url.starts_with("//") && !url.starts_with("/\\");
  const auto target = originOf(url);
  const auto page = originOf(origin);
  return target && page && *target == *page;
}

}  // namespace petrun::platform
