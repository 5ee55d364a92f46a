#include "api/LeaderboardService.h"

#include "protocol/PlayerJson.h"

namespace petrun::service {

namespace {
using Json = nlohmann::ordered_json;

/// Distances are the game's floats: written in their shortest form, not as a widened double.
Json miles(double distance) { return std::stod(protocol::player_json::formatFloat(static_cast<float>(distance))); }

Json name(const RankedRow& row) { return row.name ? Json(*row.name) : Json(nullptr); }

Json row(const RankedRow& r, bool withId) {
  Json out = Json::object();
  out["rank"] = r.rank;
  if (withId) out["id"] = r.id;
  out["name"] = name(r);
  out["distance"] = miles(r.distance);
  out["coins"] = r.coinsCents / 100;
  return out;
}
}  // namespace

ApiReply LeaderboardService::top(const Caller& caller) {
  const auto [rows, own] = storage_.transaction(false, [&](StorageSession& s) {
    return std::make_pair(s.top(config_.leaderboardSize), s.ownRow(caller.playerId));
  });
  Json list = Json::array();
  for (const RankedRow& r : rows) list.push_back(row(r, true));
  Json userData = Json::array();
  if (own) {
    Json me = row(*own, true);
    me["wallet"] = own->email;
    userData.push_back(std::move(me));
  }
  Json body = Json::object();
  body["userData"] = std::move(userData);
  body["leaderboardDataList"] = std::move(list);
  return ApiReply{200, body.dump()};
}

ApiReply LeaderboardService::guestTop() {
  const auto rows = storage_.transaction(false, [&](StorageSession& s) { return s.top(config_.leaderboardSize); });
  Json list = Json::array();
  for (const RankedRow& r : rows) list.push_back(row(r, false));
  return ApiReply{200, list.dump()};
}

}  // namespace petrun::service
