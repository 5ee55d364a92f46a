#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace petrun::service::crypto {

/// Random bytes from OpenSSL's CSPRNG, as lower-case hex (2 characters per byte).
/// Throws std::runtime_error when the generator fails.
std::string randomHex(std::size_t bytes);

/// A decimal code of `digits` digits, uniformly distributed (rejection sampling, no modulo bias).
std::string randomDigits(int digits);

/// SHA-256 of the text, as lower-case hex.
std::string sha256Hex(std::string_view text);

/// HMAC-SHA-256 of `message` under `key`, as lower-case hex.
std::string hmacSha256Hex(std::string_view key, std::string_view message);

/// Equality whose running time depends only on the lengths, not on where the texts differ.
bool constantTimeEquals(std::string_view a, std::string_view b);

}  // namespace petrun::service::crypto
