#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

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
  /// A short name for a key in the pinned form, for log lines: the SHA-256 of its DER bytes in
  /// lower-case hex (what `sha256sum` prints for the DER file); nullopt when `keyHex` is not hex
  /// or the reader cannot hash.
  virtual std::optional<std::string> fingerprint(std::string_view /*keyHex*/) const { return std::nullopt; }
};

}  // namespace petrun::engine
