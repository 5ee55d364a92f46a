#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "api/ApiReply.h"
#include "core/ServiceConfig.h"
#include "core/ShopCatalogue.h"
#include "storage/Records.h"

namespace petrun::service {

/// The fields of one "updatePlayerData", each absent unless the game sent it.
struct ProfileUpdate {
  std::optional<int64_t> coinsCents;  ///< the absolute balance the game believes in
  std::optional<int64_t> lives;
  std::optional<double> distance;     ///< miles; raises the best no further than the longest stored live run
  std::optional<PowerUps> inventory;
  std::optional<std::string> name;
  std::optional<bool> isinitialized;
};

/// The rules that keep the authoritative profile honest, whether the game sends changes (spend a
/// life, use a power-up, buy an item or lives, the coins of a run) or absolute values.
///
/// Responsible for: lives regained over time and spent relative to the count the game holds,
/// coin balances that the game may lower but never raise, pricing what the service sells from
/// its own catalogue and offers (an item or lives granted only with their price paid in the same
/// change), reward claims paid in the change that grants them, grants of older service versions
/// collected when the game has not deducted them itself within their grace period, earnings bounded by the time played since a life was spent (at a rate no
/// real run can outpace), live runs ranked only when a spent life and the clock back them, and
/// results requests that may only use up power-ups.
/// Invariant: the balance always covers what is owed, so collecting never takes a balance below
/// zero. Every function works on a profile the caller has locked and saves only when no Refusal
/// is returned.
class ProfileRules {
 public:
  ProfileRules(const ServiceConfig& config, ShopCatalogue catalogue) : config_(config), catalogue_(std::move(catalogue)) {}

  /// Lives regained and overdue grants collected up to now; true when the profile changed.
  bool settle(Profile& profile, int64_t nowMs) const;
  /// settle(), and the lives count remembered as the one the game is about to be shown.
  bool settleForGame(Profile& profile, int64_t nowMs) const;
  /// Service time of the next free life; 0 when lives are full.
  int64_t nextLifeMs(const Profile& profile) const;

  std::optional<Refusal> applyUpdate(Profile& profile, const ProfileUpdate& update, int64_t nowMs) const;

  /// One life spent on a live run starting now; refused at no lives.
  std::optional<Refusal> spendLife(Profile& profile, int64_t nowMs) const;
  /// One power-up of `kind` used; refused when none is held.
  std::optional<Refusal> usePowerUp(Profile& profile, std::string_view kind) const;
  /// One power-up of `kind` bought at the catalogue's price, granted and paid together.
  std::optional<Refusal> buyItem(Profile& profile, std::string_view kind) const;
  /// `count` lives bought at the offer's price, granted and paid together; never above the cap.
  std::optional<Refusal> buyLives(Profile& profile, int64_t count, int64_t nowMs) const;
  /// The coins earned in a run and its distance as the best when it beats it.
  std::optional<Refusal> creditRun(Profile& profile, int64_t cents, double miles, int64_t nowMs) const;
  /// Coins earned in a run, with the inventory after it; refused beyond what the time played
  /// since the last spent life can bring.
  std::optional<Refusal> applyEarnedCoins(Profile& profile, int64_t cents, const std::optional<PowerUps>& inventory,
                                          int64_t nowMs) const;
  /// A reward claim of the claim amount, paid out of the balance in the same change.
  std::optional<Refusal> applyClaim(Profile& profile, int64_t cents) const;
  /// A live run reported now: why it may not rank, or None when it may. It may when a life was
  /// spent since the previous live run, it lasted no longer than the time since then, and it
  /// covered no more than the top speed allows. Either way it closes the spent life's run, and
  /// as a stored run it bounds what an absolute best distance may be raised to.
  RunFlag takeLiveRun(Profile& profile, double miles, double seconds, int64_t nowMs) const;
  /// TooFast when a run could not cover that many miles in that many seconds at the top speed.
  RunFlag plausibleRun(double miles, double seconds) const;

 private:
  /// The game sends an absolute count from the one it last held: a lower count spends the
  /// difference from the stored lives, a higher one buys it out of `deduction`.
  std::optional<Refusal> applyLives(Profile& profile, int64_t sent, int64_t& deduction, int64_t nowMs) const;
  /// Absolute counts: a lower count uses power-ups up; a higher one is bought out of `deduction`
  /// (the coins the same request takes off), and never with results.
  std::optional<Refusal> applyInventory(Profile& profile, const PowerUps& sent, bool carriesResults,
                                        int64_t& deduction) const;
  /// The price of `count` lives bought at once: the offer for that number, else the price per life.
  int64_t livesPriceCents(int64_t count) const;
  void setLives(Profile& profile, int64_t lives, int64_t nowMs) const;
  /// The game's own deduction pays the oldest grants first.
  static void pay(Profile& profile, int64_t cents);
  static int64_t owedCents(const Profile& profile);
  static int64_t available(const Profile& profile) { return profile.coinsCents - owedCents(profile); }

  const ServiceConfig& config_;
  ShopCatalogue catalogue_;
};

}  // namespace petrun::service
