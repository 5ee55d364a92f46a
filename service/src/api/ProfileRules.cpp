/*
 * Applies every change of a player's profile as a check followed by an edit, in integer cents and
 * service milliseconds. Spending a life opens a run, which then bounds both the coins that may be
 * earned and the one live run that may rank. Purchases are checked against the balance minus what
 * is owed. Absolute updates pass one deduction through inventory, then lives, then owed grants,
 * each taking its share. A refusal can come after some fields have changed, so the profile must
 * then be discarded.
 */
#include "api/ProfileRules.h"

#include <algorithm>
#include <array>

namespace petrun::service {

namespace {
Refusal refusal(const char* code, const char* field) { return Refusal{400, code, field}; }

/// Allows for the float rounding of distances and durations the game reports.
constexpr double kSpeedTolerance = 1.001;

/// The count of one power-up kind; null for a name that is none.
int64_t* slotOf(PowerUps& inventory, std::string_view kind) {
  if (kind == "magnet") return &inventory.magnet;
  if (kind == "snail") return &inventory.snail;
  if (kind == "shield") return &inventory.shield;
  return nullptr;
}

/// A life spent now opens a run: its earnings and its ranking count from now.
void startRun(Profile& p, int64_t nowMs) {
  p.lifeSpentMs = nowMs;
  p.liveRunOpen = true;
  p.earnedCents = 0;
}

int64_t sum(std::vector<Grant>::const_iterator from, std::vector<Grant>::const_iterator to) {
  int64_t cents = 0;
  for (; from != to; ++from) cents += from->cents;
  return cents;
}
}  // namespace

bool ProfileRules::settle(Profile& p, int64_t nowMs) const {
  bool changed = false;
  if (p.lives < config_.livesMax && nowMs > p.lifeAnchorMs) {
    // Whole periods only, and the anchor moves by just those, so the remainder counts towards the
    // next life. With a period of 600,000 ms and 1,500,000 ms elapsed, two lives are added and
    // 300,000 ms stay on the clock.
    const int64_t periods = (nowMs - p.lifeAnchorMs) / config_.lifePeriodMs;
    if (periods > 0) {
      p.lives = std::min<int64_t>(config_.livesMax, p.lives + periods);
      p.lifeAnchorMs += periods * config_.lifePeriodMs;
      p.lastLivesMs = p.lifeAnchorMs;
      changed = true;
    }
  }
  // Relies on the grants being in order of age: the search stops at the first one still within its
  // grace period, and everything before it is collected.
  const auto notDue = std::find_if(p.owed.begin(), p.owed.end(),
                                [&](const Grant& grant) { return nowMs - grant.grantedMs < config_.owedGraceMs; });
  if (notDue != p.owed.begin()) {
    const int64_t collected = sum(p.owed.begin(), notDue);
    p.coinsCents -= std::min(p.coinsCents, collected);
    p.owed.erase(p.owed.begin(), notDue);
    changed = true;
  }
  return changed;
}

bool ProfileRules::settleForGame(Profile& p, int64_t nowMs) const {
  const bool settled = settle(p, nowMs);
  // A changed livesSeen also counts as a change, so that the caller saves it; applyLives()
  // measures the game's next count from it.
  if (p.livesSeen == p.lives) return settled;
  p.livesSeen = p.lives;
  return true;
}

int64_t ProfileRules::nextLifeMs(const Profile& p) const {
  return p.lives < config_.livesMax ? p.lifeAnchorMs + config_.lifePeriodMs : 0;
}

std::optional<Refusal> ProfileRules::applyUpdate(Profile& p, const ProfileUpdate& u, int64_t nowMs) const {
  const bool carriesResults = u.lives.has_value() || u.distance.has_value();
  int64_t deduction = 0;
  if (u.coinsCents) {
    if (*u.coinsCents > p.coinsCents) return refusal("ERR_BALANCE", "coins");
    // With 1000 cents stored and 400 sent, the deduction is 600; it stays 0 when no balance is
    // sent, so nothing with a price can then be bought.
    deduction = p.coinsCents - *u.coinsCents;
  }
  if (u.inventory) {
    if (auto problem = applyInventory(p, *u.inventory, carriesResults, deduction)) return problem;
  }
  if (u.lives) {
    if (auto problem = applyLives(p, *u.lives, deduction, nowMs)) return problem;
  }
  if (u.coinsCents) {
    pay(p, deduction);  // what the game deducted beyond its purchases settles what it owes
    p.coinsCents = *u.coinsCents;
  }
  // Catches coins spent on purchases that were needed for grants. With 1000 stored, 500 owed, 400
  // sent and an inventory cost of 600, nothing is left to pay the grants, and 400 is below 500.
  if (p.coinsCents < owedCents(p)) return refusal("ERR_BALANCE", "coins");

  // The game reports its best after the run it logged: it may raise the best to a stored run.
  if (u.distance) p.distance = std::max(p.distance, std::min(*u.distance, p.runBestMiles));
  if (u.name) p.name = *u.name;
  if (u.isinitialized) p.isinitialized = *u.isinitialized;
  return std::nullopt;
}

std::optional<Refusal> ProfileRules::applyLives(Profile& p, int64_t sent, int64_t& deduction, int64_t nowMs) const {
  // Measured from the count the game last held, not the stored one, so a life regained meanwhile
  // is not lost: seen 3, stored 4, sent 2 gives a change of -1 and leaves 3 stored.
  const int64_t change = sent - p.livesSeen;
  if (change > 0) {
    if (p.lives + change > config_.livesMax) return refusal("ERR_LIVES", "lives");
    const int64_t price = livesPriceCents(change);
    if (deduction < price || available(p) < price) return refusal("ERR_LIVES_UNPAID", "lives");
    deduction -= price;
  }
  if (change < 0 && p.lives > 0) startRun(p, nowMs);
  setLives(p, std::max<int64_t>(0, p.lives + change), nowMs);
  p.livesSeen = sent;
  return std::nullopt;
}

std::optional<Refusal> ProfileRules::applyInventory(Profile& p, const PowerUps& sent, bool carriesResults,
                                                    int64_t& deduction) const {
  const std::array<std::pair<const char*, int64_t>, 3> raises{{{"magnet", sent.magnet - p.inventory.magnet},
                                                               {"snail", sent.snail - p.inventory.snail},
                                                               {"shield", sent.shield - p.inventory.shield}}};
  int64_t cost = 0;
  for (const auto& [kind, raise] : raises) {
    if (raise <= 0) continue;
    const auto price = catalogue_.priceCents(kind);
    // A raise is refused outright in a request that carries results, even if its price was
    // deducted; lower counts need no payment.
    if (carriesResults || !price) return refusal("ERR_INVENTORY", "inventory");
    cost += raise * *price;
  }
  if (cost > deduction) return refusal("ERR_INVENTORY_UNPAID", "inventory");
  deduction -= cost;
  p.inventory = sent;
  return std::nullopt;
}

std::optional<Refusal> ProfileRules::spendLife(Profile& p, int64_t nowMs) const {
  if (p.lives <= 0) return refusal("ERR_NO_LIFE", "lives");
  startRun(p, nowMs);
  setLives(p, p.lives - 1, nowMs);
  // The game's next absolute count is then compared with the count after this spend, so the same
  // life is not taken twice.
  p.livesSeen = p.lives;
  return std::nullopt;
}

std::optional<Refusal> ProfileRules::usePowerUp(Profile& p, std::string_view kind) const {
  int64_t* held = slotOf(p.inventory, kind);
  if (held == nullptr) return refusal("ERR_FIELD", "powerUp");
  if (*held <= 0) return refusal("ERR_INVENTORY", "powerUp");
  --*held;
  return std::nullopt;
}

std::optional<Refusal> ProfileRules::buyItem(Profile& p, std::string_view kind) const {
  int64_t* held = slotOf(p.inventory, kind);
  const auto price = catalogue_.priceCents(kind);
  if (held == nullptr || !price) return refusal("ERR_ITEM", "item");
  if (available(p) < *price) return refusal("ERR_BALANCE", "coins");
  p.coinsCents -= *price;
  ++*held;
  return std::nullopt;
}

std::optional<Refusal> ProfileRules::buyLives(Profile& p, int64_t count, int64_t nowMs) const {
  if (p.lives + count > config_.livesMax) return refusal("ERR_LIVES", "lives");
  const int64_t price = livesPriceCents(count);
  if (available(p) < price) return refusal("ERR_BALANCE", "coins");
  p.coinsCents -= price;
  setLives(p, p.lives + count, nowMs);
  p.livesSeen = p.lives;
  return std::nullopt;
}

std::optional<Refusal> ProfileRules::creditRun(Profile& p, int64_t cents, double miles, int64_t nowMs) const {
  if (auto problem = applyEarnedCoins(p, cents, std::nullopt, nowMs)) return problem;
  // Reached only once the coins are accepted, so a refused credit leaves the best distance as it
  // was.
  if (miles > p.distance) p.distance = miles;
  return std::nullopt;
}

int64_t ProfileRules::livesPriceCents(int64_t count) const {
  // An offer matches its exact number only: an offer for 5 does not apply to 6, which cost six
  // times the single price.
  const auto offer = config_.livesOffersCents.find(std::to_string(count));
  return offer != config_.livesOffersCents.end() ? offer->second : count * config_.lifePriceCents;
}

std::optional<Refusal> ProfileRules::applyEarnedCoins(Profile& p, int64_t cents,
                                                      const std::optional<PowerUps>& inventory, int64_t nowMs) const {
  if (cents > config_.maxEarnedCentsPerCall) return refusal("ERR_FIELD", "coins");
  // With no life spent yet the played time is 0, so any positive credit is refused; the clamp
  // covers a clock that stepped back.
  const int64_t playedMs = p.lifeSpentMs > 0 ? std::max<int64_t>(0, nowMs - p.lifeSpentMs) : 0;
  // At a refill of 50 cents per second, 90,000 ms allow 4500 cents, unless the budget is lower.
  // Earnings add up over the run: after 4000, another 600 is refused.
  const int64_t earnable = std::min(config_.earningsBudgetCents, playedMs * config_.earningsRefillCentsPerSecond / 1000);
  if (p.earnedCents + cents > earnable) return Refusal{400, "ERR_EARNINGS", ""};
  if (inventory) {
    int64_t nothingDeducted = 0;
    if (auto problem = applyInventory(p, *inventory, true, nothingDeducted)) return problem;
  }
  p.earnedCents += cents;
  p.coinsCents += cents;
  return std::nullopt;
}

RunFlag ProfileRules::takeLiveRun(Profile& p, double miles, double seconds, int64_t nowMs) const {
  // Raised before the checks, so a run flagged below still counts here. The open flag is cleared
  // in every case, so one spent life backs one live run.
  p.runBestMiles = std::max(p.runBestMiles, miles);
  const bool open = p.liveRunOpen;
  p.liveRunOpen = false;
  if (!open) return RunFlag::NoSpentLife;
  if (seconds * 1000 > static_cast<double>(nowMs - p.lifeSpentMs + config_.runSlackMs)) return RunFlag::OutlastedLife;
  return plausibleRun(miles, seconds);
}

std::optional<Refusal> ProfileRules::applyClaim(Profile& p, int64_t cents) const {
  if (cents != config_.claimAmountCents) return refusal("ERR_CLAIM_AMOUNT", "coins");
  if (available(p) < cents) return refusal("ERR_BALANCE", "coins");
  p.coinsCents -= cents;
  return std::nullopt;
}

RunFlag ProfileRules::plausibleRun(double miles, double seconds) const {
  // At 20 units per second and 1000 units per mile, 100 seconds reach 2 miles, and the tolerance
  // lets 2.002 pass.
  const double reachable = seconds * config_.topSpeedUnitsPerSecond / config_.unitsPerMile;
  return miles <= reachable * kSpeedTolerance ? RunFlag::None : RunFlag::TooFast;
}

void ProfileRules::setLives(Profile& p, int64_t lives, int64_t nowMs) const {
  if (lives == p.lives) return;
  // Compares with the old count, so it must precede the assignment. Only a drop from full restarts
  // the clock; going from 4 to 3 under a cap of 5 keeps the period already running.
  if (p.lives >= config_.livesMax && lives < config_.livesMax) p.lifeAnchorMs = nowMs;  // the clock starts now
  p.lives = lives;
  p.lastLivesMs = nowMs;
}

void ProfileRules::pay(Profile& p, int64_t cents) {
  auto grant = p.owed.begin();
  // Paying 400 against grants of 300 and 200 clears the first and leaves 100 of the second. Cents
  // beyond all grants are ignored.
  for (; grant != p.owed.end() && cents >= grant->cents; ++grant) cents -= grant->cents;
  if (grant != p.owed.end()) grant->cents -= cents;
  p.owed.erase(p.owed.begin(), grant);
}

int64_t ProfileRules::owedCents(const Profile& p) { return sum(p.owed.begin(), p.owed.end()); }

}  // namespace petrun::service
