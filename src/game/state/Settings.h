#pragma once

#include <string>
#include <string_view>

namespace petrun::game {

/// A build's deployment values: service addresses, client credentials, the pinned server key and
/// the web addresses the game opens. Loaded from resources/settings.json, overlaid by a config file.
struct Settings {
  std::string appVersion = "1.0.0";
  std::string platform = "android";
  std::string baseURLGS;           ///< game service root + "/api/v1/"
  std::string baseURLAuth;         ///< auth service root + "/api/v2/auth/"
  std::string baseURLWithoutAuth;  ///< auth service root + "/api/v2/"
  std::string clientSecret;        ///< 32 characters agreed with the service; never logged
  std::string pinnedPublicKey;     ///< upper-case hex of the DER RSA public key (540 characters)
  bool sslPinning = true;
  bool debug = false;
  std::string howToPlayURL;
  std::string privacyPolicyURL;
  std::string websiteURL;
  std::string storePageURL;
  std::string storeLinkURL;
  /// Longest a request to the service may take, connection and reply included, in milliseconds;
  /// a request still running then fails as a transport failure.
  int requestTimeoutMs = 30'000;

  /// Overlays the members present in a JSON object text. Unknown keys are refused, so a typo in a
  /// config file is reported instead of silently ignored. Throws std::invalid_argument naming the
  /// key (or the JSON error) on bad input; on a throw nothing has changed.
  void overlay(std::string_view jsonText);

  /// Refuses settings that would be unsafe to run with, naming the key: with `sslPinning` on, a
  /// base address that is not https:// (the tokens, the client secret and the e-mail would
  /// travel in clear) and a pin that is not the upper-case hex of a DER key. An empty pin is
  /// allowed (a build without a service: every request is refused). Throws std::invalid_argument.
  void check() const;
};

}  // namespace petrun::game
