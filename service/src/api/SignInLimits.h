#pragma once

#include <optional>
#include <string>

#include "api/ApiReply.h"
#include "core/ServiceConfig.h"
#include "storage/Storage.h"

namespace petrun::service {

/// The limits on code requests and guesses, counted in the database so that every process
/// shares them and a restart keeps them.
///
/// Responsible for: hard limits per client and per e-mail address from one client, a limit of
/// wrong guesses per code and client, and account-wide growing delays (never a lock-out) per
/// address. A client that has not failed is never held back by another client's failures, so
/// the owner of the right code always gets in. Works inside the caller's write transaction.
class SignInLimits {
 public:
  explicit SignInLimits(const ServiceConfig& config) : config_(config) {}

  /// Counts a code request; a refusal when the client or the pair is over its limit or the
  /// address must wait for its delay (a refused request is not counted against the address).
  std::optional<Refusal> codeRequest(StorageSession& s, const std::string& email, const std::string& client,
                                     int64_t nowMs) const;
  /// Whether the client may guess a code for the address now; `code` is the pending code, if any.
  std::optional<Refusal> mayGuess(StorageSession& s, const std::string& email, const CodeRecord* code,
                                  const std::string& client, int64_t nowMs) const;
  /// Counts a wrong guess; the code's own count is raised in `code` for the caller to save.
  void wrongGuess(StorageSession& s, const std::string& email, CodeRecord* code, const std::string& client,
                  int64_t nowMs) const;

 private:
  /// The gap the account delay asks for after `count` events.
  int64_t delayAfter(int64_t count) const;

  const ServiceConfig& config_;
};

}  // namespace petrun::service
