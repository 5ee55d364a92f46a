#include "platform/http/OpenSslCertificateReader.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

namespace petrun::platform {

namespace {
std::string upperHex(std::span<const unsigned char> bytes) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const unsigned char b : bytes) {
    out += hex[b >> 4];
    out += hex[b & 0x0F];
  }
  return out;
}
}  // namespace

std::optional<std::string> OpenSslCertificateReader::publicKeyHex(std::span<const std::uint8_t> certificateDer) const {
  const unsigned char* cursor = certificateDer.data();
  const std::unique_ptr<X509, decltype(&X509_free)> cert(
      d2i_X509(nullptr, &cursor, static_cast<long>(certificateDer.size())), X509_free);
  if (!cert) return std::nullopt;
  EVP_PKEY* key = X509_get0_pubkey(cert.get());
  if (key == nullptr || EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA) return std::nullopt;
  unsigned char* der = nullptr;
  const int length = i2d_PublicKey(key, &der);
  if (length <= 0) return std::nullopt;
  const std::unique_ptr<unsigned char, void (*)(unsigned char*)> owned(der, [](unsigned char* p) { OPENSSL_free(p); });
  return upperHex({der, static_cast<std::size_t>(length)});
}

}  // namespace petrun::platform
