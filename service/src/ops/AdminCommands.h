#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "storage/Storage.h"

namespace petrun::service {

/// A command an operator gave that cannot be carried out (unknown player, bad amount).
class AdminError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The operators' commands on the records every service process shares.
///
/// Responsible for: each command and its audit row in one transaction (who, when, what, on whom,
/// why), listings audited too; players found by their address, never created. Changes reach
/// every process: a hidden or shown player within the leaderboard's refresh time, ended
/// sign-ins at their next request, granted coins at the game's next read of the profile.
class AdminCommands {
 public:
  /// `actor` is who runs the commands (the operating-system user).
  AdminCommands(Storage& storage, std::string actor, Clock clock = systemMillis)
      : storage_(storage), actor_(std::move(actor)), clock_(std::move(clock)) {}

  std::vector<FlaggedRun> flaggedRuns(int limit, const std::string& reason);
  /// Off the leaderboard; false when the player was hidden already.
  bool hidePlayer(const std::string& email, const std::string& reason);
  /// Back on the leaderboard; false when the player was not hidden.
  bool showPlayer(const std::string& email, const std::string& reason);
  /// Ends every sign-in of the player (access, refresh and game tokens); the number of tokens ended.
  int64_t endSessions(const std::string& email, const std::string& reason);
  /// Adds coins ("12.5": hundredths at most, more than 0) to the balance; returns the new balance in cents.
  int64_t grantCoins(const std::string& email, const std::string& amount, const std::string& reason);
  std::vector<AuditRecord> audit(int limit, const std::string& reason);

  /// "12.5" as 1250 hundredths of a coin; throws AdminError unless it is a positive amount with
  /// at most two decimals and at most a billion coins.
  static int64_t parseCoins(const std::string& amount);
  /// What a stored flag name means, for the operator.
  static std::string explainFlag(const std::string& reason);

 private:
  int64_t playerOf(StorageSession& s, const std::string& email) const;
  AuditRecord record(const std::string& command, const std::string& target, std::string detail,
                     const std::string& reason) const;

  Storage& storage_;
  std::string actor_;
  Clock clock_;
};

}  // namespace petrun::service
