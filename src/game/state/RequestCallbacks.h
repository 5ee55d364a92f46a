#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace petrun::game {

/// Called with the reply body and the HTTP status code; callers treat 200 as success.
using OnSuccess = std::function<void(const std::string& body, int64_t status)>;
/// Called with "notDone" when the request could not be made (no connection, refused certificate).
using OnFail = std::function<void(const std::string& text)>;

}  // namespace petrun::game
