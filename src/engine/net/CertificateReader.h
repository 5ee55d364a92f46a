#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace petrun::engine {

/// Reads X.509 certificates.
///
/// Responsible for turning a DER certificate into its public key in the form keys are pinned in:
/// the upper-case hexadecimal text of the DER-encoded RSAPublicKey (540 characters for
/// RSA-2048 with exponent 65537).
class CertificateReader {
 public:
  virtual ~CertificateReader() = default;
  /// nullopt when the bytes are not a certificate or its key is not an RSA key.
  virtual std::optional<std::string> publicKeyHex(std::span<const std::uint8_t> certificateDer) const = 0;
};

}  // namespace petrun::engine
