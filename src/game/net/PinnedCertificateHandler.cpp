/*
 * Compares the public key of a presented certificate, as hex text, with the pinned key, and logs
 * the fingerprint of one that differs.
 */
#include "game/net/PinnedCertificateHandler.h"

#include "engine/net/CertificateReader.h"
#include "engine/services/Log.h"

namespace petrun::game {

PinnedCertificateHandler::PinnedCertificateHandler(std::string label, std::string pinnedKey,
                                                   const engine::CertificateReader& reader, engine::Log& log)
    : label_(std::move(label)), PUB_KEY(std::move(pinnedKey)), reader_(reader), log_(log) {}

bool PinnedCertificateHandler::ValidateCertificate(std::span<const std::uint8_t> certificateDer) const {
  const std::string key = reader_.publicKeyHex(certificateDer).value_or("");
  // A key that cannot be read becomes empty text and is refused here, before it is compared with
  // the pin.
  const bool pinned = !key.empty() && key == PUB_KEY;
  if (!pinned) {
    log_.warning(label_ + ": the service's key is not the pinned one (SHA-256 " + reader_.fingerprint(key).value_or("unknown") + ")");
  }
  return pinned;
}

}  // namespace petrun::game
