#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace petrun::engine {
class CertificateReader;
class Log;
}  // namespace petrun::engine

namespace petrun::game {

/// Accepts a service's TLS certificate only when its public key equals the pinned key.
///
/// Responsible for one service's pin: it reads the key of the presented leaf certificate and
/// compares the key text with the pin exactly; a key that is not the pin is logged with the
/// handler's label ("PK 1" for the auth service, "PK 2" for the game service) and its SHA-256
/// fingerprint. The pin never changes after construction.
class PinnedCertificateHandler {
 public:
  /// `reader` and `log` must outlive the handler. `pinnedKey` is upper-case hex of the DER RSA key.
  PinnedCertificateHandler(std::string label, std::string pinnedKey, const engine::CertificateReader& reader,
                           engine::Log& log);

  bool ValidateCertificate(std::span<const std::uint8_t> certificateDer) const;

 private:
  std::string label_;
  std::string PUB_KEY;
  const engine::CertificateReader& reader_;
  engine::Log& log_;
};

}  // namespace petrun::game
