/*
 * Wraps OpenSSL's one-shot calls so that callers deal in strings only: random bytes come through
 * fillRandom, and binary results leave through toHex. A failing random, digest or HMAC call throws
 * std::runtime_error, so no half-filled buffer is returned as a result. The functions keep no
 * state between calls.
 */
#include "core/Crypto.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace petrun::service::crypto {

namespace {
// Two characters per byte, high nibble first and leading zeros kept: 0x0f gives "0f".
std::string toHex(const unsigned char* data, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(size * 2, '0');
  for (std::size_t i = 0; i < size; ++i) {
    out[2 * i] = kDigits[data[i] >> 4];
    out[2 * i + 1] = kDigits[data[i] & 0x0f];
  }
  return out;
}

void fillRandom(unsigned char* data, std::size_t size) {
  // RAND_bytes reports success only as 1; both 0 and -1 mean the buffer must not be used.
  if (RAND_bytes(data, static_cast<int>(size)) != 1) throw std::runtime_error("random generator failed");
}
}  // namespace

std::string randomHex(std::size_t bytes) {
  std::vector<unsigned char> buffer(bytes);
  fillRandom(buffer.data(), buffer.size());
  return toHex(buffer.data(), buffer.size());
}

std::string randomDigits(int digits) {
  std::string out;
  out.reserve(static_cast<std::size_t>(digits));
  while (static_cast<int>(out.size()) < digits) {
    unsigned char byte = 0;
    fillRandom(&byte, 1);
    // A byte of 253 is drawn again, while 137 gives the digit 7.
    if (byte >= 250) continue;  // 250 = 25 * 10: keeps every digit equally likely
    out.push_back(static_cast<char>('0' + byte % 10));
  }
  return out;
}

std::string sha256Hex(std::string_view text) {
  // Sized for OpenSSL's largest digest; `length` says how much of it was filled, 32 bytes for
  // SHA-256.
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("sha256 failed");
  }
  return toHex(digest.data(), length);
}

std::string hmacSha256Hex(std::string_view key, std::string_view message) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
           message.size(), digest.data(), &length) == nullptr) {
    throw std::runtime_error("hmac-sha256 failed");
  }
  return toHex(digest.data(), length);
}

bool constantTimeEquals(std::string_view a, std::string_view b) {
  // CRYPTO_memcmp reads a.size() bytes from both sides, so unequal lengths must leave before it.
  if (a.size() != b.size()) return false;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace petrun::service::crypto
