/*
 * Carries out operators' commands on the stored records. Each command opens one storage
 * transaction, finds the player through playerOf() where it concerns one, does its work and saves
 * an audit row through the same session, so the change and its record belong together. Refusals
 * are thrown as AdminError, and a command refused before saveAudit() is reached writes no audit
 * row.
 */
#include "ops/AdminCommands.h"

#include <charconv>

#include "core/Validation.h"

namespace petrun::service {

namespace {
constexpr int64_t kMaxGrantCoins = 1'000'000'000;

// Writes hundredths with no needless zeros: 1200 gives "12", 1250 gives "12.5", 1205 gives "12.05"
// and 1234 gives "12.34". The extra ".0" keeps a rest below 10 from reading as tenths.
std::string coinsText(int64_t cents) {
  std::string text = std::to_string(cents / 100);
  if (const int64_t rest = cents % 100; rest != 0) {
    text += (rest % 10 == 0) ? "." + std::to_string(rest / 10) : (rest < 10 ? ".0" : ".") + std::to_string(rest);
  }
  return text;
}
}  // namespace

int64_t AdminCommands::parseCoins(const std::string& amount) {
  const auto dot = amount.find('.');
  // Without a dot, `dot` is npos and substr() takes the whole text.
  const std::string whole = amount.substr(0, dot);
  const std::string fraction = dot == std::string::npos ? "" : amount.substr(dot + 1);
  const auto digits = [](const std::string& text) {
    // Also true for empty text, which is why the check below asks about empty parts separately.
    return text.find_first_not_of("0123456789") == std::string::npos;
  };
  // Signs and spaces fail the digit test, and "250." and ".5" fail for their empty part. Ten
  // digits at most always fit an int64_t, so the from_chars() calls below cannot overflow and
  // their results go unchecked.
  if (whole.empty() || whole.size() > 10 || fraction.size() > 2 || !digits(whole) || !digits(fraction) ||
      (dot != std::string::npos && fraction.empty())) {
    throw AdminError("AMOUNT must be coins with at most two decimals, such as 250 or 12.5");
  }
  int64_t coins = 0;
  std::from_chars(whole.data(), whole.data() + whole.size(), coins);
  int64_t cents = 0;
  if (!fraction.empty()) {
    std::from_chars(fraction.data(), fraction.data() + fraction.size(), cents);
    // One decimal means tenths: "12.5" reads 5 and becomes 50, while "12.05" reads 5 from two
    // digits and stays 5.
    if (fraction.size() == 1) cents *= 10;
  }
  if (coins > kMaxGrantCoins || (coins == 0 && cents == 0)) {
    throw AdminError("AMOUNT must be more than 0 and at most " + std::to_string(kMaxGrantCoins) + " coins");
  }
  return coins * 100 + cents;
}

// Compares with the stored names of the flags. A flag added without a branch here falls through to
// the last text, which would be wrong for it.
std::string AdminCommands::explainFlag(const std::string& reason) {
  if (reason == runFlagName(RunFlag::NoSpentLife)) return "no life was spent for it since the player's previous live run";
  if (reason == runFlagName(RunFlag::OutlastedLife)) return "it lasted longer than the time since its life was spent";
  if (reason == runFlagName(RunFlag::TooFast)) return "it covered more than the top speed allows in its duration";
  return "flagged before the service kept why";
}

AuditRecord AdminCommands::record(const std::string& command, const std::string& target, std::string detail,
                                  const std::string& reason) const {
  return AuditRecord{0, clock_(), actor_, command, target, std::move(detail), reason};
}

// Throws instead of returning an empty result, so callers can use the id at once; called inside
// their transaction, it stops the command before anything is changed.
int64_t AdminCommands::playerOf(StorageSession& s, const std::string& email) const {
  const auto normalized = validation::normalizedEmail(email);
  if (!normalized) throw AdminError("\"" + email + "\" is not an e-mail address");
  const auto id = s.playerIdForEmail(*normalized);
  if (!id) throw AdminError("no player signs in with " + *normalized);
  return *id;
}

std::vector<FlaggedRun> AdminCommands::flaggedRuns(int limit, const std::string& reason) {
  return storage_.transaction(true, [&](StorageSession& s) {
    // Saved ahead of the query, so a listing is on record before its rows are read.
    s.saveAudit(record("flagged-runs", "", "newest " + std::to_string(limit), reason));
    return s.flaggedRuns(limit);
  });
}

bool AdminCommands::hidePlayer(const std::string& email, const std::string& reason) {
  return storage_.transaction(true, [&](StorageSession& s) {
    const bool changed = s.setHidden(playerOf(s, email), true, clock_());
    // An attempt that changed nothing is audited too, with a detail that says so. The target is
    // the address as the operator typed it, not its normalized form.
    s.saveAudit(record("hide-player", email, changed ? "hidden" : "was hidden already", reason));
    return changed;
  });
}

bool AdminCommands::showPlayer(const std::string& email, const std::string& reason) {
  return storage_.transaction(true, [&](StorageSession& s) {
    const bool changed = s.setHidden(playerOf(s, email), false, clock_());
    s.saveAudit(record("show-player", email, changed ? "shown" : "was not hidden", reason));
    return changed;
  });
}

int64_t AdminCommands::endSessions(const std::string& email, const std::string& reason) {
  return storage_.transaction(true, [&](StorageSession& s) {
    const int64_t ended = s.endPlayerTokens(playerOf(s, email));
    s.saveAudit(record("end-sessions", email, std::to_string(ended) + " tokens ended", reason));
    return ended;
  });
}

int64_t AdminCommands::grantCoins(const std::string& email, const std::string& amount, const std::string& reason) {
  // The amount and the reason are checked before the transaction opens, so bad input never touches
  // storage. This is the one command here that insists on a reason.
  const int64_t cents = parseCoins(amount);
  if (reason.empty()) throw AdminError("grant-coins needs --reason TEXT");
  return storage_.transaction(true, [&](StorageSession& s) {
    const std::optional<Profile> stored = s.profile(playerOf(s, email));  // locks the row: purchases wait their turn
    Profile profile = *stored;
    profile.coinsCents += cents;
    // Gets the new profile and the one that was read, which is why the coins are added to a copy
    // and `stored` stays as it was.
    s.saveProfile(profile, &*stored);
    s.saveAudit(record("grant-coins", email,
                       coinsText(cents) + " coins, balance " + coinsText(profile.coinsCents), reason));
    return profile.coinsCents;
  });
}

std::vector<AuditRecord> AdminCommands::audit(int limit, const std::string& reason) {
  return storage_.transaction(true, [&](StorageSession& s) {
    // Saved before the read in the same session, so this command's own row is already there when
    // the newest rows are listed.
    s.saveAudit(record("audit", "", "newest " + std::to_string(limit), reason));
    return s.audit(limit);
  });
}

}  // namespace petrun::service
