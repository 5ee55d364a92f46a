#include "api/SignInLimits.h"

#include <algorithm>

namespace petrun::service {

namespace {
Refusal rateLimited() { return {429, "ERR_RATE_LIMIT", ""}; }

std::string pairKey(const char* prefix, const std::string& email, const std::string& client) {
  return std::string(prefix) + email + "|" + client;
}
/// The code's salt names this code only: a new code starts with fresh attempts.
std::string codeKey(const CodeRecord& code, const std::string& client) { return "auth:k:" + code.salt + "|" + client; }
}  // namespace

int64_t SignInLimits::delayAfter(int64_t count) const {
  const GrowingDelayDef& d = config_.accountDelay;
  if (count < d.freeCount) return 0;
  const int64_t doublings = std::min<int64_t>(count - d.freeCount, 30);
  return std::min(d.maxMs, d.baseMs << doublings);
}

std::optional<Refusal> SignInLimits::codeRequest(StorageSession& s, const std::string& email,
                                                 const std::string& client, int64_t nowMs) const {
  const std::string accountKey = "login:a:" + email;
  const RateCount account = s.eventCount(accountKey, config_.accountDelay.windowMs, nowMs);
  if (nowMs - account.lastMs < delayAfter(account.count)) return rateLimited();
  if (s.countEvent("login:c:" + client, config_.loginPerClient.windowMs, nowMs).count > config_.loginPerClient.count) {
    return rateLimited();
  }
  if (s.countEvent(pairKey("login:p:", email, client), config_.loginPerAddress.windowMs, nowMs).count >
      config_.loginPerAddress.count) {
    return rateLimited();
  }
  s.countEvent(accountKey, config_.accountDelay.windowMs, nowMs);
  return std::nullopt;
}

std::optional<Refusal> SignInLimits::mayGuess(StorageSession& s, const std::string& email, const CodeRecord* code,
                                              const std::string& client, int64_t nowMs) const {
  const RateLimitDef& perClient = config_.authenticatePerClient;
  const RateLimitDef& perPair = config_.authenticatePerAddress;
  if (s.eventCount("auth:c:" + client, perClient.windowMs, nowMs).count >= perClient.count ||
      s.eventCount(pairKey("auth:p:", email, client), perPair.windowMs, nowMs).count >= perPair.count) {
    return rateLimited();
  }
  if (!code) return std::nullopt;
  const int64_t mine = s.eventCount(codeKey(*code, client), config_.codeTtlMs, nowMs).count;
  if (mine >= config_.codeMaxFailures) return Refusal{401, "ERR_CODE_LOCKED", ""};
  // Only clients that guessed this code wrong wait for the address's delay.
  if (mine > 0 && nowMs - code->lastFailureMs < delayAfter(code->failures)) return rateLimited();
  return std::nullopt;
}

void SignInLimits::wrongGuess(StorageSession& s, const std::string& email, CodeRecord* code,
                              const std::string& client, int64_t nowMs) const {
  s.countEvent("auth:c:" + client, config_.authenticatePerClient.windowMs, nowMs);
  s.countEvent(pairKey("auth:p:", email, client), config_.authenticatePerAddress.windowMs, nowMs);
  if (!code) return;
  s.countEvent(codeKey(*code, client), config_.codeTtlMs, nowMs);
  ++code->failures;
  code->lastFailureMs = nowMs;
}

}  // namespace petrun::service
