#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/ChildProcess.h"

namespace petrun::test {

/// A throwaway P-256 certificate for 127.0.0.1 (cert.pem, key.pem) and a client secret
/// (secret, owner-only) in `dir`; false when openssl failed.
inline bool makeServiceCredentials(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  const std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout '" +
                              (dir / "key.pem").string() + "' -out '" + (dir / "cert.pem").string() +
                              "' -days 2 -subj /CN=127.0.0.1 2>/dev/null";
  std::ofstream(dir / "secret") << "test-client-secret-0123456789abcd\n";
  std::filesystem::permissions(dir / "secret", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  return std::system(command.c_str()) == 0;
}

/// A petrun-service command line serving on free loopback ports with the credentials of
/// makeServiceCredentials(dir), a SQLite database and an outbox in `dir`, and `config`.
inline std::vector<std::string> serviceCommand(const std::string& binary, const std::filesystem::path& dir,
                                               const std::filesystem::path& config) {
  return {binary, "--listen", "127.0.0.1:0", "--admin-listen", "127.0.0.1:0", "--cert", (dir / "cert.pem").string(),
          "--key", (dir / "key.pem").string(), "--db", "sqlite:" + (dir / "db.sqlite").string(), "--client-secret-file",
          (dir / "secret").string(), "--otp-outbox", (dir / "outbox").string(), "--config", config.string()};
}

/// The HTTPS port a started petrun-service names in its log; 0 before it is listening.
inline int servicePort(const ChildProcess& service) {
  std::smatch port;
  const std::string output = service.output();
  return std::regex_search(output, port, std::regex("listening on https://127\\.0\\.0\\.1:([0-9]+)")) ? std::stoi(port[1])
                                                                                                    : 0;
}

}  // namespace petrun::test
