#include "api/ProfileRules.h"

#include <algorithm>
#include <array>

namespace petrun::service {

namespace {
Refusal refusal(const char* code, const char* field) { return Refusal{400, code, field}; }

/// Allows for the float rounding of distances and durations the game reports.
constexpr double kSpeedTolerance = 1.001;

int64_t sum(std::vector<Grant>::const_iterator from, std::vector<Grant>::const_iterator to) {
  int64_t cents = 0;
  for (; from != to; ++from) cents += from->cents;
  return cents;
}
}  // namespace

bool ProfileRules::settle(Profile& p, int64_t nowMs) const {
  bool changed = false;
  if (p.lives < config_.livesMax && nowMs > p.lifeAnchorMs) {
    const int64_t periods = (nowMs - p.lifeAnchorMs) / config_.lifePeriodMs;
    if (periods > 0) {
      p.lives = std::min<int64_t>(config_.livesMax, p.lives + periods);
      p.lifeAnchorMs += periods * config_.lifePeriodMs;
      p.lastLivesMs = p.lifeAnchorMs;
      changed = true;
    }
  }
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
  if (p.livesSeen == p.lives) return settled;
  p.livesSeen = p.lives;
  return true;
}

int64_t ProfileRules::nextLifeMs(const Profile& p) const {
  return p.lives < config_.livesMax ? p.lifeAnchorMs + config_.lifePeriodMs : 0;
}

std::optional<Refusal> ProfileRules::applyUpdate(Profile& p, const ProfileUpdate& u, int64_t nowMs) const {
  const bool carriesResults = u.lives.has_value() || u.distance.has_value();
  if (u.inventory) {
    if (auto problem = applyInventory(p, *u.inventory, carriesResults, nowMs)) return problem;
  }

  int64_t deduction = 0;
  if (u.coinsCents) {
    if (*u.coinsCents > p.coinsCents) return refusal("ERR_BALANCE", "coins");
    deduction = p.coinsCents - *u.coinsCents;
  }
  if (u.lives) {
    if (auto problem = applyLives(p, *u.lives, deduction, nowMs)) return problem;
  }
  if (u.coinsCents) {
    pay(p, deduction);  // the game's own deduction settles what it owes
    p.coinsCents = *u.coinsCents;
  }
  if (p.coinsCents < owedCents(p)) return refusal("ERR_BALANCE", "coins");

  if (u.distance && *u.distance > p.distance) p.distance = *u.distance;
  if (u.name) p.name = *u.name;
  if (u.isinitialized) p.isinitialized = *u.isinitialized;
  return std::nullopt;
}

std::optional<Refusal> ProfileRules::applyLives(Profile& p, int64_t sent, int64_t& deduction, int64_t nowMs) const {
  const int64_t change = sent - p.livesSeen;
  if (change > 0) {
    if (p.lives + change > config_.livesMax) return refusal("ERR_LIVES", "lives");
    const int64_t price = change * config_.lifePriceCents;
    if (deduction < price || available(p) < price) return refusal("ERR_LIVES_UNPAID", "lives");
    deduction -= price;
  }
  if (change < 0 && p.lives > 0) {  // a run starts: its earnings and its ranking count from now
    p.lifeSpentMs = nowMs;
    p.liveRunOpen = true;
    p.earnedCents = 0;
  }
  setLives(p, std::max<int64_t>(0, p.lives + change), nowMs);
  p.livesSeen = sent;
  return std::nullopt;
}

std::optional<Refusal> ProfileRules::applyInventory(Profile& p, const PowerUps& sent, bool carriesResults,
                                                    int64_t nowMs) const {
  const std::array<std::pair<const char*, int64_t>, 3> raises{{{"magnet", sent.magnet - p.inventory.magnet},
                                                               {"snail", sent.snail - p.inventory.snail},
                                                               {"shield", sent.shield - p.inventory.shield}}};
  int64_t cost = 0;
  for (const auto& [kind, raise] : raises) {
    if (raise <= 0) continue;
    const auto price = catalogue_.priceCents(kind);
    if (carriesResults || !price) return refusal("ERR_INVENTORY", "inventory");
    cost += raise * *price;
  }
  if (cost > available(p)) return refusal("ERR_BALANCE", "inventory");
  if (cost > 0) owe(p, cost, nowMs);
  p.inventory = sent;
  return std::nullopt;
}

std::optional<Refusal> ProfileRules::applyEarnedCoins(Profile& p, int64_t cents,
                                                      const std::optional<PowerUps>& inventory, int64_t nowMs) const {
  if (cents > config_.maxEarnedCentsPerCall) return refusal("ERR_FIELD", "coins");
  const int64_t playedMs = p.lifeSpentMs > 0 ? std::max<int64_t>(0, nowMs - p.lifeSpentMs) : 0;
  const int64_t earnable = std::min(config_.earningsBudgetCents, playedMs * config_.earningsRefillCentsPerSecond / 1000);
  if (p.earnedCents + cents > earnable) return Refusal{400, "ERR_EARNINGS", ""};
  if (inventory) {
    if (auto problem = applyInventory(p, *inventory, true, 0)) return problem;
  }
  p.earnedCents += cents;
  p.coinsCents += cents;
  return std::nullopt;
}

RunFlag ProfileRules::takeLiveRun(Profile& p, double miles, double seconds, int64_t nowMs) const {
  const bool open = p.liveRunOpen;
  p.liveRunOpen = false;
  if (!open) return RunFlag::NoSpentLife;
  if (seconds * 1000 > static_cast<double>(nowMs - p.lifeSpentMs + config_.runSlackMs)) return RunFlag::OutlastedLife;
  return plausibleRun(miles, seconds);
}

std::optional<Refusal> ProfileRules::applyClaim(Profile& p, int64_t cents, int64_t nowMs) const {
  if (cents != config_.claimAmountCents) return refusal("ERR_CLAIM_AMOUNT", "coins");
  if (available(p) < cents) return refusal("ERR_BALANCE", "coins");
  owe(p, cents, nowMs);
  return std::nullopt;
}

RunFlag ProfileRules::plausibleRun(double miles, double seconds) const {
  const double reachable = seconds * config_.topSpeedUnitsPerSecond / config_.unitsPerMile;
  return miles <= reachable * kSpeedTolerance ? RunFlag::None : RunFlag::TooFast;
}

void ProfileRules::setLives(Profile& p, int64_t lives, int64_t nowMs) const {
  if (lives == p.lives) return;
  if (p.lives >= config_.livesMax && lives < config_.livesMax) p.lifeAnchorMs = nowMs;  // the clock starts now
  p.lives = lives;
  p.lastLivesMs = nowMs;
}

void ProfileRules::owe(Profile& p, int64_t cents, int64_t nowMs) { p.owed.push_back(Grant{cents, nowMs}); }

void ProfileRules::pay(Profile& p, int64_t cents) {
  auto grant = p.owed.begin();
  for (; grant != p.owed.end() && cents >= grant->cents; ++grant) cents -= grant->cents;
  if (grant != p.owed.end()) grant->cents -= cents;
  p.owed.erase(p.owed.begin(), grant);
}

int64_t ProfileRules::owedCents(const Profile& p) { return sum(p.owed.begin(), p.owed.end()); }

}  // namespace petrun::service
