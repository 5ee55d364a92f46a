#pragma once

#include <filesystem>
#include <string>

#include "api/ServiceApp.h"
#include "engine/services/FileIO.h"
#include "engine/services/Resources.h"
#include "support/TestCertificate.h"

namespace petrun::test {

/// The options of a petrun-service that a test runs on loopback: the test certificate and key
/// written into `dir`, SQLite at `database` (a file path), one-time codes delivered to
/// `dir`/"outbox", the shop catalogue of the game's resources and the client secret the game's
/// settings of the test carry. Callers add a clock or configuration of their own.
inline service::ServiceOptions loopbackServiceOptions(const std::filesystem::path& dir, const std::string& database,
                                                      const TestCertificate& certificate,
                                                      const engine::Resources& resources, const std::string& secret) {
  engine::writeFileAtomically(dir / "cert.pem", certificate.pem());
  engine::writeFileAtomically(dir / "key.pem", certificate.keyPem());
  service::ServiceOptions options;
  options.database = "sqlite:" + database;
  options.cert = dir / "cert.pem";
  options.key = dir / "key.pem";
  options.clientSecret = secret;
  options.outbox = dir / "outbox";
  options.shopCatalogueJson = resources.loadText("Data/ShopData").value();
  return options;
}

}  // namespace petrun::test
