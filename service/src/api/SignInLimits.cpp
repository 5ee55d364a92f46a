/*
 * Decides whether a sign-in code is mailed and whether a guess may be checked, from counters kept
 * through StorageSession. codeRequest() records requests as it judges them. mayGuess() only reads,
 * and wrongGuess() records afterwards, so a correct guess uses up nothing. The two must be given
 * the same email and client, as the counter keys are built from them.
 */
#include "api/SignInLimits.h"

#include <algorithm>

namespace petrun::service {

namespace {
Refusal rateLimited() { return {429, "ERR_RATE_LIMIT", ""}; }
Refusal codeLocked() { return {401, "ERR_CODE_LOCKED", ""}; }

std::string pairKey(const char* prefix, const std::string& email, const std::string& client) {
  return std::string(prefix) + email + "|" + client;
}
std::string mailKey(const std::string& email) { return "login:a:" + email; }
}  // namespace

int64_t SignInLimits::delayAfter(int64_t count) const {
  const GrowingDelayDef& d = config_.accountDelay;
  if (count < d.freeCount) return 0;
  // With freeCount 3 and baseMs 60000, counts of 3, 4 and 5 give 60000, 120000 and 240000, up to
  // maxMs. Capping the doublings keeps the shift in range however large the count grows.
  const int64_t doublings = std::min<int64_t>(count - d.freeCount, 30);
  return std::min(d.maxMs, d.baseMs << doublings);
}

std::optional<Refusal> SignInLimits::codeRequest(StorageSession& s, const std::string& email,
                                                 const std::string& client, const CodeRecord* pending, int64_t nowMs,
                                                 CodeMail& mail) const {
  if (s.countEvent("login:c:" + client, config_.loginPerClient.windowMs, nowMs).count > config_.loginPerClient.count) {
    return rateLimited();
  }
  const bool askedTooOften = s.countEvent(pairKey("login:p:", email, client), config_.loginPerAddress.windowMs, nowMs)
                                 .count > config_.loginPerAddress.count;
  const RateCount mails = s.eventCount(mailKey(email), config_.accountDelay.windowMs, nowMs);
  const bool slowedDown = mails.count > 0 && nowMs - mails.lastMs < delayAfter(mails.count);
  const bool live = pending != nullptr && pending->expiresMs > nowMs;
  // Without a live code the mail goes out even over these two limits, since there would otherwise
  // be no code to enter.
  if ((askedTooOften || slowedDown) && live) {
    mail = CodeMail{false, pending->expiresMs};
    return std::nullopt;
  }
  // Only a request that leads to a mail gets here, so held-back requests don't lengthen the gap.
  const RateCount counted = s.countEvent(mailKey(email), config_.accountDelay.windowMs, nowMs);
  // With a codeTtlMs of 10 minutes and a delay of 16, the code lives 16 minutes.
  mail = CodeMail{true, nowMs + std::max(config_.codeTtlMs, delayAfter(counted.count))};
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
  if (code->requester == client) {
    if (code->failures >= config_.codeMaxFailures) return codeLocked();
  } else if (code->sharedFailures >= config_.codeSharedFailures) {
    return codeLocked();
  }
  return std::nullopt;
}

void SignInLimits::wrongGuess(StorageSession& s, const std::string& email, CodeRecord* code,
                              const std::string& client, int64_t nowMs) const {
  s.countEvent("auth:c:" + client, config_.authenticatePerClient.windowMs, nowMs);
  s.countEvent(pairKey("auth:p:", email, client), config_.authenticatePerAddress.windowMs, nowMs);
  if (!code) return;
  // The conditional yields the field itself, not a copy, so ++ raises the chosen budget in the
  // caller's record.
  ++(code->requester == client ? code->failures : code->sharedFailures);
}

}  // namespace petrun::service
