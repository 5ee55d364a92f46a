#pragma once

#include <ostream>
#include <string>

namespace CLI {
class App;
}

namespace petrun::service {

/// The operators' subcommands of petrun-service beside serving: "admin --db URL COMMAND ..."
/// (AdminCommands, each audited) and "backup --db URL --to FILE".
///
/// Responsible for: their command-line forms, running the one given against the database, and
/// writing what it found or did as plain lines (errors as one line, exit status 1).
class OperatorCommands {
 public:
  /// Adds the subcommands to `cli`.
  explicit OperatorCommands(CLI::App& cli);

  /// After parsing: whether one of them was given.
  bool chosen() const;
  /// Runs the one given; the process's exit status.
  int run(std::ostream& out, std::ostream& err) const;

 private:
  int runAdmin(std::ostream& out) const;

  CLI::App* admin_ = nullptr;
  CLI::App* backup_ = nullptr;
  std::string database_;
  std::string backupTo_;
  std::string email_;
  std::string amount_;
  std::string reason_;
  int limit_ = 100;
};

}  // namespace petrun::service
