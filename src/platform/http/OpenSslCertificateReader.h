#pragma once

#include "engine/net/CertificateReader.h"

namespace petrun::platform {

/// Certificate reader on OpenSSL: the pin form of a certificate's key is the DER RSAPublicKey
/// that i2d_PublicKey writes, in upper-case hex.
class OpenSslCertificateReader final : public engine::CertificateReader {
 public:
  std::optional<std::string> publicKeyHex(std::span<const std::uint8_t> certificateDer) const override;
  std::optional<std::string> fingerprint(std::string_view keyHex) const override;
};

}  // namespace petrun::platform
