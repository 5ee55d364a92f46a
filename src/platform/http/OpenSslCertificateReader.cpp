/*
 * Turns certificates and keys into the hex strings that key pinning compares. One path parses a
 * DER certificate and writes its RSA key as hex; the other takes such key hex back to bytes and
 * hashes them. Failures come back as nullopt, never as an empty string.
 */
#include "platform/http/OpenSslCertificateReader.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

namespace petrun::platform {

namespace {
std::string hexOf(std::span<const unsigned char> bytes, const char* digits) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 0x0F];
  }
  return out;
}
std::string upperHex(std::span<const unsigned char> bytes) { return hexOf(bytes, "0123456789ABCDEF"); }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

// Hashes the decoded bytes, not the text, so upper-case and lower-case hex of one key give the
// same 64-character SHA-256 result. Empty input, an odd length or a character outside hex gives
// nullopt.
std::optional<std::string> OpenSslCertificateReader::fingerprint(std::string_view keyHex) const {
  if (keyHex.empty() || keyHex.size() % 2 != 0) return std::nullopt;
  std::string der(keyHex.size() / 2, '\0');
  for (std::size_t i = 0; i < der.size(); ++i) {
    const int high = hexDigit(keyHex[2 * i]);
    const int low = hexDigit(keyHex[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // Two digits make one byte, the high one first: "4F" gives 4 * 16 + 15 = 79.
    der[i] = static_cast<char>(high * 16 + low);
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(der.data(), der.size(), digest, &length, EVP_sha256(), nullptr) != 1) return std::nullopt;
  return hexOf({digest, length}, "0123456789abcdef");
}

std::optional<std::string> OpenSslCertificateReader::publicKeyHex(std::span<const std::uint8_t> certificateDer) const {
  // d2i_X509 advances the pointer it is given, so it gets a copy.
  const unsigned char* cursor = certificateDer.data();
  const std::unique_ptr<X509, decltype(&X509_free)> cert(
      d2i_X509(nullptr, &cursor, static_cast<long>(certificateDer.size())), X509_free);
  if (!cert) return std::nullopt;
  // The key is borrowed from the certificate: it must not be freed here, and cert must outlive its
  // use.
  EVP_PKEY* key = X509_get0_pubkey(cert.get());
  if (key == nullptr || EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA) return std::nullopt;
  // With a null target, i2d_PublicKey allocates the buffer itself, and it has to go back through
  // OPENSSL_free.
  unsigned char* der = nullptr;
  const int length = i2d_PublicKey(key, &der);
  if (length <= 0) return std::nullopt;
  const std::unique_ptr<unsigned char, void (*)(unsigned char*)> owned(der, [](unsigned char* p) { OPENSSL_free(p); });
  return upperHex({der, static_cast<std::size_t>(length)});
}

}  // namespace petrun::platform
