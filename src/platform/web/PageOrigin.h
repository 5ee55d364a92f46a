#pragma once

#include <string_view>

namespace petrun::platform {

/// Whether a request address stays on the page's own origin.
///
/// `origin` is the page's origin as the browser states it ("https://host:port", no path). An
/// address is on it when it is a path on the same origin ("/api/v1/...") or an absolute address
/// whose scheme, host and port equal the origin's (letter case of scheme and host and a written
/// default port do not matter). Anything else, a "//host/..." address among them, is not.
bool isOnPageOrigin(std::string_view url, std::string_view origin);

}  // namespace petrun::platform
