#pragma once

#include <optional>
#include <string>

#include "api/ApiReply.h"
#include "core/ServiceConfig.h"
#include "storage/Storage.h"

namespace petrun::service {

/// What a code request leads to when it is not refused.
struct CodeMail {
  bool send = false;      ///< false: no mail goes out and the pending code stays the one to enter
  int64_t expiresMs = 0;  ///< when a code mailed now expires: at least until the next mail may go
};

/// The limits on code requests and guesses, counted in the database so that every process
/// shares them and a restart keeps them.
///
/// Responsible for: a hard limit on code requests per client (the only refusal of a code
/// request, and counted from that client's own requests alone); a slow-down of the mails of one
/// address (free ones, then a gap doubling per mail) and a limit per address from one client,
/// both of which hold back the mail, not the request: while a live code is pending the request
/// is answered as sent and that code stays valid, and a code mailed while the slow-down runs
/// stays valid until the next mail may go. Guesses: hard limits per client and per address from
/// one client, and per code a budget of wrong guesses for the client whose request had it
/// mailed and one that every other client shares, so that guessing from many addresses gets
/// few guesses checked and never uses up the requester's own. Works inside the caller's write
/// transaction.
class SignInLimits {
 public:
  explicit SignInLimits(const ServiceConfig& config) : config_(config) {}

  /// Counts a code request of `client` for `email`; `pending` is the address's code, if any.
  /// A refusal when the client is over its own limit; otherwise whether to mail a new code
  /// (a mail is counted against the address here, before it is sent).
  std::optional<Refusal> codeRequest(StorageSession& s, const std::string& email, const std::string& client,
                                     const CodeRecord* pending, int64_t nowMs, CodeMail& mail) const;
  /// Whether the client may guess a code for the address now; `code` is the pending code, if any.
  std::optional<Refusal> mayGuess(StorageSession& s, const std::string& email, const CodeRecord* code,
                                  const std::string& client, int64_t nowMs) const;
  /// Counts a wrong guess; the code's own count is raised in `code` for the caller to save.
  void wrongGuess(StorageSession& s, const std::string& email, CodeRecord* code, const std::string& client,
                  int64_t nowMs) const;

 private:
  /// The gap the mail slow-down asks for after `count` mails in its window.
  int64_t delayAfter(int64_t count) const;

  const ServiceConfig& config_;
};

}  // namespace petrun::service
