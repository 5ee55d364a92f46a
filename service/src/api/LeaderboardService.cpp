/*
 * Keeps two views of the ranking: the in-memory one answers what rank a player has, and two
 * prebuilt JSON texts answer what the top looks like. A ranked run updates the first and rebuilds
 * the texts only if it lands in the top rows, while a refresh always does both. Rebuilds after
 * construction hold refreshing_; mutex_ covers just the swap or copy of the pointer, so requests
 * never wait for storage.
 */
#include "api/LeaderboardService.h"

#include "protocol/PlayerJson.h"

namespace petrun::service {

namespace {
using Json = nlohmann::ordered_json;

/// Runs ranked by another process are read again for this long after the last refresh: a
/// transaction may commit a little after the time it ranked at, and clocks of hosts differ.
constexpr int64_t kRefreshLookbackMs = 10'000;

/// Distances are the game's floats: written in their shortest form, not as a widened double.
Json miles(double distance) { return std::stod(protocol::player_json::formatFloat(static_cast<float>(distance))); }

Json name(const RankedRow& row) { return row.name ? Json(*row.name) : Json(nullptr); }

Json row(const RankedRow& r, bool withId) {
  Json out = Json::object();
  out["rank"] = r.rank;
  if (withId) out["id"] = r.id;
  out["name"] = name(r);
  out["distance"] = miles(r.distance);
  // Whole coins only: 1999 cents show as 19.
  out["coins"] = r.coinsCents / 100;
  return out;
}
}  // namespace

LeaderboardService::LeaderboardService(const ServiceConfig& config, Storage& storage, Clock clock)
    : config_(config), storage_(storage), clock_(std::move(clock)) {
  const int64_t now = clock_();
  ranking_.replaceAll(storage_.read([](StorageSession& s) { return s.allRanked(); }));
  refreshedAtMs_ = now;
  rebuildTop();
}

void LeaderboardService::rebuildTop() {
  const auto rows = storage_.read([&](StorageSession& s) { return s.top(config_.leaderboardSize); });
  Json players = Json::array();
  Json guests = Json::array();
  for (const RankedRow& r : rows) {
    players.push_back(row(r, true));
    guests.push_back(row(r, false));
  }
  auto fresh = std::make_shared<const Ready>(Ready{players.dump(), guests.dump()});
  const std::lock_guard lock(mutex_);
  ready_ = std::move(fresh);
}

std::shared_ptr<const LeaderboardService::Ready> LeaderboardService::ready() const {
  const std::lock_guard lock(mutex_);
  return ready_;
}

void LeaderboardService::ranked(const RankEntry& entry) {
  ranking_.set(entry);
  if (ranking_.rankOf(entry.id) <= config_.leaderboardSize) {
    // Without this lock two rebuilds could overlap and the older read replace the newer one.
    const std::lock_guard lock(refreshing_);
    rebuildTop();
  }
}

void LeaderboardService::refresh() {
  const std::lock_guard lock(refreshing_);
  // Taken before the read, so a run ranked while it is going on falls into the next window. With a
  // last mark of 1,000,000 the read starts at 990,000, so some changes are applied again.
  const int64_t now = clock_();
  const int64_t since = refreshedAtMs_ - kRefreshLookbackMs;
  for (const BoardChange& change : storage_.read([&](StorageSession& s) { return s.rankedSince(since); })) {
    if (change.hidden) ranking_.remove(change.entry.id);
    else ranking_.set(change.entry);
  }
  refreshedAtMs_ = now;
  rebuildTop();
}

ApiReply LeaderboardService::top(const Caller& caller) {
  const Profile& p = caller.player.profile;
  const RankedRow mine{ranking_.rankOf(p.id), p.id, p.name, caller.player.rankedDistance, p.coinsCents, p.email};
  // The copied pointer keeps these texts alive even if a rebuild replaces them meanwhile.
  const auto lists = ready();
  std::string body = R"({"userData":[)";
  Json me = row(mine, true);
  me["wallet"] = mine.email;
  body += me.dump();
  body += R"(],"leaderboardDataList":)";
  body += lists->players;
  body += "}";
  return ApiReply{200, std::move(body)};
}

ApiReply LeaderboardService::guestTop() { return ApiReply{200, ready()->guests}; }

}  // namespace petrun::service
