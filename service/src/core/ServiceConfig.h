#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/DisplayName.h"
#include "protocol/RunLimits.h"

namespace petrun::service {

/// A limit of `count` events per `windowMs` for one key.
struct RateLimitDef {
  int count = 5;
  int64_t windowMs = 15 * 60 * 1000;  ///< fixed window, milliseconds
};

/// Account-wide slowing down: after `freeCount` events in a window of `windowMs`, each further
/// event must come at least `baseMs` after the one before, doubling per event up to `maxMs`.
/// The defaults are those of the code mails of one address (see docs/service.md).
struct GrowingDelayDef {
  int freeCount = 3;
  int64_t baseMs = 5 * 60'000;
  int64_t maxMs = 4 * 3'600'000;
  int64_t windowMs = 24 * 3'600'000;
};

/// The operator's tunables (the config file), each with a working default.
/// Money is held in hundredths of a coin ("cents") so balances stay exact.
struct ServiceConfig {
  std::string clientId = "game";
  std::map<std::string, std::string> minVersion{{"android", "1.0.0"}, {"ios", "1.0.0"}};  ///< older apps are refused
  std::map<std::string, std::string> currentVersion{{"android", "1.0.0"}, {"ios", "1.0.0"}};  ///< "general/version"

  int64_t codeTtlMs = 120'000;         ///< one-time code validity (longer while no new code may be mailed)
  int codeMaxFailures = 3;             ///< wrong tries of a code's requester after which it stops checking them
  int codeSharedFailures = 3;          ///< wrong tries of a code that every other client shares
  int64_t accessTtlMs = 3'600'000;     ///< bearer access token
  int64_t refreshTtlMs = 30LL * 24 * 3'600'000;
  /// How long after its first use a refresh token presented again gets the same successor pair
  /// (a renewal whose reply was lost); later, a second use ends the whole sign-in.
  int64_t refreshGraceMs = 60'000;
  int64_t gameTokenTtlMs = 3'600'000;  ///< "x-access-token" of the game routes
  int gameTokensPerSignin = 3;         ///< live game tokens of one sign-in; issuing one more ends the oldest

  int livesMax = 3;
  int64_t lifePeriodMs = 20 * 60'000;  ///< one life comes back per period
  int64_t lifePriceCents = 15'000;     ///< per life, where no offer below names the number bought
  /// The lives offers: price of buying that many lives at once ("1", "2", ...), in cents.
  std::map<std::string, int64_t> livesOffersCents{{"1", 15'000}, {"2", 28'000}};
  int64_t claimAmountCents = 500'000;
  int64_t owedGraceMs = 60'000;        ///< how long the game has to deduct a grant itself
  /// How long the reply of a change made under an idempotency key is kept to answer a repeat.
  int64_t requestKeyKeepMs = 30LL * 24 * 3'600'000;
  int64_t maxEarnedCentsPerCall = 1'000'000;  ///< bound of one "addPlayerCoins"
  /// Earnings per second of play since a life was spent: twice the coins a second of the densest
  /// platform layout collected whole at the top speed (`configForLevels` computes it from the level data).
  int64_t earningsRefillCentsPerSecond = 1'600;
  int64_t earningsBudgetCents = 2'880'000;  ///< earnings one spent life may bring at most: 30 minutes of play
  int64_t runSlackMs = 5'000;  ///< allowance for the game's own delays between spending a life and running
  int nameMaxLength = static_cast<int>(protocol::kDisplayNameMaxLength);
  double topSpeedUnitsPerSecond = 22.0;  ///< fastest a run moves, units per second
  double unitsPerMile = 200.0;
  int leaderboardSize = 100;
  int64_t leaderboardRefreshMs = 500;  ///< how often other processes' ranked runs and renamed players are read

  std::size_t bodyLimitBytes = 16 * 1024;   ///< a longer body is refused (400 ERR_BODY_TOO_LARGE)
  std::size_t headerLimitBytes = 8 * 1024;  ///< request line and headers together; beyond it 431
  int headerCountLimit = 64;                ///< header fields of one request; beyond it 431
  /// From the start of reading a request (so also the idle wait of a kept-alive connection) to
  /// its last body byte, however the bytes trickle in.
  int64_t requestDeadlineMs = 10'000;
  int64_t handshakeDeadlineMs = 5'000;  ///< from accepting a connection to the end of its TLS handshake
  int64_t writeDeadlineMs = 10'000;     ///< for a reply to be taken by a slow reader
  int ioThreads = 4;    ///< threads running the connections, each with its own listening socket
  int handshakeThreads = 0;  ///< threads running the cryptography of TLS handshakes; 0 = one per core
  int threads = 64;     ///< storage workers that run the requests; also the database connections
  int workQueueLimit = 4096;  ///< requests waiting for a worker; beyond it 503 ERR_BUSY
  int maxConnections = 16'000;          ///< open connections in total; more are closed at once
  int maxConnectionsPerAddress = 256;  ///< open connections from one client address
  int maxConnectionsPerNetwork = 1'024;  ///< open connections from one /24 (IPv4) or /64 (IPv6)
  /// The last this many of maxConnections go only to addresses holding fewer than
  /// fewConnectionsPerAddress open connections.
  int reservedConnections = 4'000;
  int fewConnectionsPerAddress = 4;
  RateLimitDef loginPerAddress{5, 15 * 60'000};         ///< code requests for one e-mail address from one client
  RateLimitDef loginPerClient{30, 15 * 60'000};         ///< code requests from one client
  RateLimitDef authenticatePerAddress{10, 15 * 60'000};  ///< wrong codes for one e-mail address from one client
  RateLimitDef authenticatePerClient{60, 15 * 60'000};   ///< wrong codes from one client
  GrowingDelayDef accountDelay;  ///< code mails per e-mail address; a request it holds back keeps the newest code
  /// Peers whose "X-Forwarded-For" names the client; every other peer is the client itself.
  std::vector<std::string> trustedProxies;
  /// Load balancers whose every connection starts with a PROXY protocol header (version 1 or
  /// 2) naming the client; required from them, never read from any other peer.
  std::vector<std::string> proxyProtocolFrom;
  /// On SIGTERM: how long the service keeps serving while /readyz already says "stopping" (so
  /// a balancer stops sending new players), then how long it may take to answer what is under
  /// way before it cuts the rest. Together within the 10 s a stop may take.
  int64_t stopGraceMs = 1'500;
  int64_t drainTimeoutMs = 7'000;

  /// The log file (--log-file) is begun anew past this size, the old one kept as FILE.1; at most
  /// logFilesKept old ones are kept (FILE.1 the newest).
  int64_t logFileMaxBytes = 64LL << 20;
  int logFilesKept = 4;

  int64_t dbConnectTimeoutMs = 5'000;
  int64_t dbStatementTimeoutMs = 5'000;

  std::filesystem::path shopCatalogue;  ///< ShopData.json; empty = the bundled resource
  std::string smtpFrom = "Pet Run <no-reply@petrun.example>";
  std::string smtpUser;
  std::filesystem::path smtpPasswordFile;  ///< empty = no SMTP authentication
};

class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Overlays the members of a JSON object on the defaults; unknown keys and wrong types throw
/// ConfigError naming the key.
ServiceConfig parseServiceConfig(std::string_view jsonText, ServiceConfig base = {});

/// The defaults with the limits of the levels the game plays: the top speed for run plausibility,
/// the earnings refill at twice the densest coin rate and a budget of 30 minutes of that refill.
ServiceConfig configForLevels(const protocol::RunLimits& limits);

}  // namespace petrun::service
