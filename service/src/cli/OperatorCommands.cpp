/*
 * Declares the operator subcommands with CLI11 and runs the one that was parsed. The constructor
 * binds options to members, so parsing fills them; after that chosen tells whether there is
 * anything to do and run does it, with runAdmin picking the action by subcommand name. Commands
 * share the fields for e-mail, reason and limit, which works because one run carries out a single
 * command. Standard exceptions end in run as one line on err and status 1.
 */
#include "cli/OperatorCommands.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include <CLI/CLI.hpp>

#include "common/Log.h"
#include "ops/AdminCommands.h"
#include "ops/Backup.h"

namespace petrun::service {

namespace {
/// Who runs the command: the login behind sudo when there is one, else the process's user.
std::string actor() {
  // The user id may have no passwd entry, in which case its number stands in. With SUDO_USER set
  // to "ops" and the process running as root the result is "ops (sudo as root)"; an empty variable
  // counts as unset.
  const passwd* user = getpwuid(getuid());
  const std::string name = user ? user->pw_name : "uid " + std::to_string(getuid());
  const char* sudoUser = std::getenv("SUDO_USER");
  return sudoUser && *sudoUser ? std::string(sudoUser) + " (sudo as " + name + ")" : name;
}

std::string miles(double distance) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", distance);
  return text;
}
}  // namespace

// The parser keeps references to this object's members, so the object must stay in place until
// parsing is done. The stored subcommand pointers are used again by chosen and run, so cli must
// still exist then.
OperatorCommands::OperatorCommands(CLI::App& cli) {
  admin_ = cli.add_subcommand("admin", "operator commands on the shared records; each is written to the audit");
  admin_->add_option("--db", database_, "sqlite:PATH or postgresql://...")->required();
  // Exactly one command is required, which is what lets runAdmin take the front of the parsed
  // subcommands.
  admin_->require_subcommand(1);
  const auto command = [this](const char* name, const char* what, bool withEmail) {
    CLI::App* sub = admin_->add_subcommand(name, what);
    if (withEmail) sub->add_option("EMAIL", email_, "the player's e-mail address")->required();
    sub->add_option("--reason", reason_, "why, for the audit");
    return sub;
  };
  command("flagged-runs", "the newest flagged runs, with why each was flagged", false)
      ->add_option("--limit", limit_, "at most this many")->capture_default_str();
  command("hide-player", "take the player off the leaderboard", true);
  command("show-player", "put a hidden player back on the leaderboard", true);
  command("end-sessions", "end every sign-in of the player: the game asks them to sign in again", true);
  CLI::App* grant = command("grant-coins", "add coins to the player's balance", true);
  grant->add_option("AMOUNT", amount_, "coins, with at most two decimals")->required();
  // The shared form leaves the reason optional; granting coins makes it mandatory.
  grant->get_option("--reason")->required();
  command("audit", "the newest admin commands: who, when, what, why", false)
      ->add_option("--limit", limit_, "at most this many")->capture_default_str();

  backup_ = cli.add_subcommand("backup", "a consistent copy of a running SQLite database");
  backup_->add_option("--db", database_, "sqlite:PATH")->required();
  backup_->add_option("--to", backupTo_, "the copy's file")->required();
}

bool OperatorCommands::chosen() const { return admin_->parsed() || backup_->parsed(); }

int OperatorCommands::run(std::ostream& out, std::ostream& err) const {
  try {
    if (backup_->parsed()) {
      backupDatabase(database_, backupTo_);
      out << "backed up " << database_ << " to " << backupTo_ << "\n";
      return 0;
    }
    return runAdmin(out);
  } catch (const std::exception& error) {
    err << "petrun-service: " << error.what() << "\n";
    return 1;
  }
}

int OperatorCommands::runAdmin(std::ostream& out) const {
  Storage storage(makeDatabaseFactory(database_), 1);
  AdminCommands commands(storage, actor());
  const std::string name = admin_->get_subcommands().front()->get_name();
  if (name == "flagged-runs") {
    for (const FlaggedRun& f : commands.flaggedRuns(limit_, reason_)) {
      out << common::utcTime(f.run.createdMs) << "  run " << f.id << "  " << f.email << "  " << f.run.type << "  "
          << miles(f.run.distance) << " mi in " << f.run.duration << " s, " << f.run.coins << " coins  "
          << (f.reason.empty() ? "unknown" : f.reason) << ": " << AdminCommands::explainFlag(f.reason) << "\n";
    }
  } else if (name == "hide-player") {
    // A false result selects the "already" wording and is not an error: the exit status stays 0.
    out << (commands.hidePlayer(email_, reason_) ? "hidden: " : "was hidden already: ") << email_ << "\n";
  } else if (name == "show-player") {
    out << (commands.showPlayer(email_, reason_) ? "shown: " : "was not hidden: ") << email_ << "\n";
  } else if (name == "end-sessions") {
    out << commands.endSessions(email_, reason_) << " tokens ended for " << email_ << "\n";
  } else if (name == "grant-coins") {
    // The balance is in hundredths, so whole coins and remainder are printed apart, and a
    // remainder below 10 gets a leading zero: 1205 prints as 12.05.
    const int64_t balance = commands.grantCoins(email_, amount_, reason_);
    out << "granted " << amount_ << " coins to " << email_ << ", balance " << balance / 100 << "."
        << (balance % 100 < 10 ? "0" : "") << balance % 100 << "\n";
  } else if (name == "audit") {
    for (const AuditRecord& r : commands.audit(limit_, reason_)) {
      out << common::utcTime(r.atMs) << "  " << r.actor << "  " << r.command << (r.target.empty() ? "" : " " + r.target)
          << "  " << r.detail << "  why: " << (r.reason.empty() ? "-" : r.reason) << "\n";
    }
  }
  return 0;
}

}  // namespace petrun::service
