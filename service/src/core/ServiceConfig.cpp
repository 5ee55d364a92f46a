/*
 * Turns the operator's JSON text into a checked ServiceConfig. parseServiceConfig looks up each
 * key of the root object in a table of readers, each of which writes one field of the config it
 * was given, so keys left out keep their base value. The range checks run once everything is
 * overlaid, because some compare one field with another. Any failure throws ConfigError, and the
 * caller gets no partly filled config. configForLevels builds a config from the level limits
 * instead, and its result can serve as the base of the overlay.
 */
#include "core/ServiceConfig.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>

#include <nlohmann/json.hpp>

#include "common/JsonText.h"

namespace petrun::service {

namespace {
using Json = nlohmann::json;

// Converts one JSON value and turns the library's type error into a ConfigError that names the
// key. The value is replaced, not merged: a config giving livesOffersCents as {"1": 10000} also
// drops the default offer for "2". When the conversion throws, `out` keeps its old value.
template <typename T>
void read(const Json& value, const std::string& key, T& out) {
  try {
    out = value.get<T>();
  } catch (const Json::exception&) {
    throw ConfigError("config key \"" + key + "\" has the wrong type");
  }
}

// Overlays a rate limit member by member, so a config may give only the count and keep the window.
// Nested keys are reported with their parent, such as "loginPerClient.count".
void readRate(const Json& value, const std::string& key, RateLimitDef& out) {
  if (!value.is_object()) throw ConfigError("config key \"" + key + "\" must be an object");
  if (value.contains("count")) read(value["count"], key + ".count", out.count);
  if (value.contains("windowMs")) read(value["windowMs"], key + ".windowMs", out.windowMs);
}

// Overlays a growing delay in the same way, but walks the members present, so that a misspelt one
// is refused instead of leaving its default in force unnoticed.
void readDelay(const Json& value, const std::string& key, GrowingDelayDef& out) {
  if (!value.is_object()) throw ConfigError("config key \"" + key + "\" must be an object");
  for (const auto& [member, field] : value.items()) {
    if (member == "freeCount") read(field, key + ".freeCount", out.freeCount);
    else if (member == "baseMs") read(field, key + ".baseMs", out.baseMs);
    else if (member == "maxMs") read(field, key + ".maxMs", out.maxMs);
    else if (member == "windowMs") read(field, key + ".windowMs", out.windowMs);
    else throw ConfigError("unknown config key \"" + key + "." + member + "\"");
  }
  // Checked after the loop because the rule spans members and includes those left at their
  // default: giving only maxMs as 200000 fails against the default baseMs of 300000. Equal values
  // pass and make the delay constant.
  if (out.freeCount < 0 || out.baseMs < 1 || out.maxMs < out.baseMs || out.windowMs < 1) {
    throw ConfigError("config key \"" + key + "\" needs freeCount >= 0 and 1 <= baseMs <= maxMs");
  }
}

// Reads through a string, so that a value of another type gets the same ConfigError as elsewhere.
// Whether the path exists is not checked here.
void readPath(const Json& value, const std::string& key, std::filesystem::path& out) {
  std::string text;
  read(value, key, text);
  out = text;
}
}  // namespace

ServiceConfig parseServiceConfig(std::string_view jsonText, ServiceConfig config) {
  const Json root = common::parseJson(jsonText);
  if (root.is_discarded() || !root.is_object()) throw ConfigError("config is not a JSON object");

  using Reader = std::function<void(const Json&, const std::string&)>;
  // Makes a reader for a field whose type `read` can convert by itself. It captures a reference to
  // the field, not a copy, so a reader is valid only as long as the config it points into.
  auto into = [](auto& field) -> Reader {
    return [&field](const Json& value, const std::string& key) { read(value, key, field); };
  };
  // Built anew on each call because the readers refer to this call's `config`; a static table
  // would write into a parameter that is gone. A new tunable needs an entry here, or its key is
  // refused as unknown.
  const std::map<std::string, Reader> readers{
      {"clientId", into(config.clientId)},
      {"minVersion", into(config.minVersion)},
      {"currentVersion", into(config.currentVersion)},
      {"codeTtlMs", into(config.codeTtlMs)},
      {"codeMaxFailures", into(config.codeMaxFailures)},
      {"codeSharedFailures", into(config.codeSharedFailures)},
      {"refreshGraceMs", into(config.refreshGraceMs)},
      {"accessTtlMs", into(config.accessTtlMs)},
      {"refreshTtlMs", into(config.refreshTtlMs)},
      {"gameTokenTtlMs", into(config.gameTokenTtlMs)},
      {"gameTokensPerSignin", into(config.gameTokensPerSignin)},
      {"livesMax", into(config.livesMax)},
      {"lifePeriodMs", into(config.lifePeriodMs)},
      {"lifePriceCents", into(config.lifePriceCents)},
      {"livesOffersCents", into(config.livesOffersCents)},
      {"requestKeyKeepMs", into(config.requestKeyKeepMs)},
      {"claimAmountCents", into(config.claimAmountCents)},
      {"owedGraceMs", into(config.owedGraceMs)},
      {"maxEarnedCentsPerCall", into(config.maxEarnedCentsPerCall)},
      {"earningsRefillCentsPerSecond", into(config.earningsRefillCentsPerSecond)},
      {"earningsBudgetCents", into(config.earningsBudgetCents)},
      {"runSlackMs", into(config.runSlackMs)},
      {"nameMaxLength", into(config.nameMaxLength)},
      {"topSpeedUnitsPerSecond", into(config.topSpeedUnitsPerSecond)},
      {"unitsPerMile", into(config.unitsPerMile)},
      {"leaderboardSize", into(config.leaderboardSize)},
      {"leaderboardRefreshMs", into(config.leaderboardRefreshMs)},
      {"trustedProxies", into(config.trustedProxies)},
      {"logFileMaxBytes", into(config.logFileMaxBytes)},
      {"logFilesKept", into(config.logFilesKept)},
      {"proxyProtocolFrom", into(config.proxyProtocolFrom)},
      {"stopGraceMs", into(config.stopGraceMs)},
      {"drainTimeoutMs", into(config.drainTimeoutMs)},
      {"dbConnectTimeoutMs", into(config.dbConnectTimeoutMs)},
      {"dbStatementTimeoutMs", into(config.dbStatementTimeoutMs)},
      {"bodyLimitBytes", into(config.bodyLimitBytes)},
      {"headerLimitBytes", into(config.headerLimitBytes)},
      {"headerCountLimit", into(config.headerCountLimit)},
      {"requestDeadlineMs", into(config.requestDeadlineMs)},
      {"handshakeDeadlineMs", into(config.handshakeDeadlineMs)},
      {"writeDeadlineMs", into(config.writeDeadlineMs)},
      {"ioThreads", into(config.ioThreads)},
      {"handshakeThreads", into(config.handshakeThreads)},
      {"threads", into(config.threads)},
      {"workQueueLimit", into(config.workQueueLimit)},
      {"maxConnections", into(config.maxConnections)},
      {"maxConnectionsPerAddress", into(config.maxConnectionsPerAddress)},
      {"maxConnectionsPerNetwork", into(config.maxConnectionsPerNetwork)},
      {"reservedConnections", into(config.reservedConnections)},
      {"fewConnectionsPerAddress", into(config.fewConnectionsPerAddress)},
      {"smtpFrom", into(config.smtpFrom)},
      {"smtpUser", into(config.smtpUser)},
      {"loginPerAddress", [&](const Json& v, const std::string& k) { readRate(v, k, config.loginPerAddress); }},
      {"loginPerClient", [&](const Json& v, const std::string& k) { readRate(v, k, config.loginPerClient); }},
      {"authenticatePerAddress",
       [&](const Json& v, const std::string& k) { readRate(v, k, config.authenticatePerAddress); }},
      {"authenticatePerClient",
       [&](const Json& v, const std::string& k) { readRate(v, k, config.authenticatePerClient); }},
      {"accountDelay", [&](const Json& v, const std::string& k) { readDelay(v, k, config.accountDelay); }},
      {"shopCatalogue", [&](const Json& v, const std::string& k) { readPath(v, k, config.shopCatalogue); }},
      {"smtpPasswordFile", [&](const Json& v, const std::string& k) { readPath(v, k, config.smtpPasswordFile); }},
  };
  // Each reader writes only its own field, so the order of the keys does not matter.
  for (const auto& [key, value] : root.items()) {
    const auto reader = readers.find(key);
    if (reader == readers.end()) throw ConfigError("unknown config key \"" + key + "\"");
    reader->second(value, key);
  }
  // These checks see the final values, so a base with a bad value is refused even when the JSON
  // does not mention it.
  if (config.livesMax < 1 || config.lifePeriodMs < 1 || config.threads < 1 || config.codeMaxFailures < 1 ||
      config.earningsRefillCentsPerSecond < 1 || config.gameTokensPerSignin < 1 || config.leaderboardRefreshMs < 1 ||
      config.dbConnectTimeoutMs < 1 || config.dbStatementTimeoutMs < 1) {
    throw ConfigError(
        "livesMax, lifePeriodMs, threads, codeMaxFailures, earningsRefillCentsPerSecond, gameTokensPerSignin, "
        "leaderboardRefreshMs, dbConnectTimeoutMs and dbStatementTimeoutMs must be positive");
  }
  if (config.codeSharedFailures < 0 || config.refreshGraceMs < 0) {
    throw ConfigError("codeSharedFailures and refreshGraceMs must not be negative");
  }
  // stopGraceMs may be 0, which leaves out the grace period, while drainTimeoutMs must be at least
  // 1.
  if (config.ioThreads < 1 || config.workQueueLimit < 1 || config.maxConnections < 1 ||
      config.maxConnectionsPerAddress < 1 || config.maxConnectionsPerNetwork < 1 ||
      config.fewConnectionsPerAddress < 1 || config.headerCountLimit < 1 || config.requestDeadlineMs < 1 ||
      config.handshakeDeadlineMs < 1 || config.writeDeadlineMs < 1 || config.headerLimitBytes < 256 ||
      config.stopGraceMs < 0 || config.drainTimeoutMs < 1) {
    throw ConfigError(
        "ioThreads, workQueueLimit, maxConnections, maxConnectionsPerAddress, maxConnectionsPerNetwork, "
        "fewConnectionsPerAddress, headerCountLimit, the deadlines and drainTimeoutMs must be positive, "
        "stopGraceMs not negative; headerLimitBytes at least 256");
  }
  // 0 is accepted because it asks for one thread per core.
  if (config.handshakeThreads < 0) throw ConfigError("handshakeThreads must be at least 0");
  // 0 old files is a valid choice: RotatingFile then removes the full file instead of renaming it.
  if (config.logFileMaxBytes < 4096 || config.logFilesKept < 0) {
    throw ConfigError("logFileMaxBytes must be at least 4096 and logFilesKept at least 0");
  }
  // A config that lowers only maxConnections can fail here: 3000 is below the default reserve of
  // 4000, so reservedConnections has to be lowered with it.
  if (config.reservedConnections < 0 || config.reservedConnections >= config.maxConnections) {
    throw ConfigError("reservedConnections must be at least 0 and below maxConnections");
  }
  for (const auto& [lives, cents] : config.livesOffersCents) {
    // JSON object keys are text, so the number of lives is checked as characters: "7" and "42"
    // pass, while "0", "07" and "100" do not. Refusing leading zeros leaves one spelling per
    // number, so two entries cannot price the same offer. The test for empty comes first because
    // lives[0] is read later, and the unsigned char parameter keeps std::isdigit defined for bytes
    // above 127.
    if (lives.empty() || lives.size() > 2 || !std::all_of(lives.begin(), lives.end(), [](unsigned char c) { return std::isdigit(c) != 0; }) || lives[0] == '0' ||
        cents < 0) {
      throw ConfigError("config key \"livesOffersCents\" maps a number of lives (1 to 99) to a price of 0 or more");
    }
  }
  if (config.requestKeyKeepMs < 1) throw ConfigError("requestKeyKeepMs must be positive");
  return config;
}

// Starts from the defaults and replaces only the three fields that depend on the levels. The
// margin of 2 leaves room above the densest coin rate.
ServiceConfig configForLevels(const protocol::RunLimits& limits) {
  constexpr double kCentsPerCoin = 100.0;
  constexpr double kMargin = 2.0;
  constexpr int64_t kBudgetSeconds = 30 * 60;
  ServiceConfig config;
  config.topSpeedUnitsPerSecond = limits.topSpeed;
  // A rate of 8 coins a second gives 8 * 2 * 100 = 1600 cents. The lower bound of 1 matters for
  // levels with no or hardly any coins, since parseServiceConfig refuses a refill below 1.
  config.earningsRefillCentsPerSecond =
      std::max<int64_t>(1, std::llround(limits.densestCoinRate * kMargin * kCentsPerCoin));
  // Derived from the rounded refill, so it is exactly 1800 seconds of it: 1600 * 1800 = 2880000
  // cents. A config that later overrides only the refill does not change this budget.
  config.earningsBudgetCents = config.earningsRefillCentsPerSecond * kBudgetSeconds;
  return config;
}

}  // namespace petrun::service
