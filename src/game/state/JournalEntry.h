#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/PlayerData.h"

namespace petrun::game {

/// What one journal entry changes on the player's profile.
enum class ChangeKind {
  SpendLife,   ///< one life, taken when a live run's countdown starts
  UsePowerUp,  ///< one power-up of the inventory, used in a live run
  BuyItem,     ///< one power-up bought in the shop
  BuyLives,    ///< lives bought with coins
  RunResult,   ///< a finished or left run: its coins (live runs), its distance and its log
};

/// The figures of a finished or left run, as its result reports them.
struct RunFigures {
  int32_t coins = 0;  ///< coins collected in the run
  int32_t level = 1;  ///< the level reached, 1 for the first
  float miles = 0.0f;
  int32_t magnet = 0, snail = 0, shield = 0;  ///< activations of each power-up in the run
  float durationSeconds = 0.0f;               ///< whole seconds
  bool practice = false;

  bool operator==(const RunFigures&) const = default;
};

/// One change the player made, kept in the journal from the moment it happens until the service
/// has acknowledged or refused it.
struct JournalEntry {
  std::string id;         ///< 32 lower-case hex digits, unique on every device; the request's idempotency key
  std::string account;    ///< the e-mail address of the signed-in player who made the change
  int64_t createdMs = 0;  ///< device clock, milliseconds since 1970 UTC; entries are sent in this order
  ChangeKind kind = ChangeKind::SpendLife;
  std::string runId;      ///< SpendLife, UsePowerUp, RunResult: the run the change belongs to
  std::string item;       ///< UsePowerUp: the power-up ("magnet", "shield", "snail"); BuyItem: the shop's short code
  int32_t lives = 0;      ///< BuyLives: the lives bought
  int32_t price = 0;      ///< BuyItem, BuyLives: the coins the purchase costs, as the game offered it
  RunFigures run;         ///< RunResult

  bool operator==(const JournalEntry&) const = default;
};

/// The service's last profile with `entries` applied in order, each as the service would apply
/// it: the values the menus and the HUD show. Counts never go below 0.
protocol::PlayerData withPending(protocol::PlayerData profile, const std::vector<JournalEntry>& entries);

/// A journal file that does not hold entries; what() names the entry and field.
class JournalFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The journal file's form: {"entries":[{"id","account","createdMs","kind",...}, ...]} with
/// "kind" one of "spendLife", "usePowerUp", "buyItem", "buyLives", "runResult" and only the
/// fields of that kind.
namespace journal_json {
/// The "kind" text of a change: "spendLife", "usePowerUp", "buyItem", "buyLives" or "runResult".
std::string_view kindName(ChangeKind kind);
std::string write(const std::vector<JournalEntry>& entries);
/// Throws JournalFormatError naming the entry and the field at fault.
std::vector<JournalEntry> read(std::string_view text);
}  // namespace journal_json

}  // namespace petrun::game
