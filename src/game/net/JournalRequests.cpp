/*
 * Puts journal entries into the service's terms and reads its replies back as verdicts.
 * requestFor() picks path and parameters by the kind of change, and judgeReply() leans towards
 * Undelivered whenever a reply is not clearly the service's own, because a refused entry is
 * dropped while an undelivered one is sent again.
 */
#include "game/net/JournalRequests.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "protocol/PlayerJson.h"

namespace petrun::game {

ChangeRequest requestFor(const JournalEntry& entry) {
  switch (entry.kind) {
    case ChangeKind::SpendLife:
      return {"profile/spendLife", {{"runId", entry.runId}}};
    case ChangeKind::UsePowerUp:
      return {"profile/usePowerUp", {{"powerUp", entry.item}, {"runId", entry.runId}}};
    case ChangeKind::BuyItem:
      return {"profile/buyItem", {{"item", entry.item}}};
    case ChangeKind::BuyLives:
      return {"profile/buyLives", {{"lives", int64_t{entry.lives}}}};
    case ChangeKind::RunResult:
      break;
  }
  const RunFigures& run = entry.run;
  // An ordered object keeps "magnet", "snail", "shield" in this order.
  nlohmann::ordered_json powerups;
  powerups["magnet"] = run.magnet;
  powerups["snail"] = run.snail;
  powerups["shield"] = run.shield;
  // The power-ups travel as one text value, such as {"magnet":1,"snail":0,"shield":2}, and a
  // duration of 83.7 seconds is sent as 83.
  return {"profile/addRun",
          {{"coins", int64_t{run.coins}},
           {"level", int64_t{run.level}},
           {"distance", run.miles},
           {"powerups", powerups.dump()},
           {"duration", std::floor(run.durationSeconds)},
           {"type", std::string(run.practice ? "practice" : "live")},
           {"runId", entry.runId}}};
}

ChangeReply judgeReply(const std::string& body, int64_t status, std::string* code) {
  if (status == 200) {
    try {
      const protocol::PlayerData profile = protocol::player_json::readPlayerData(body);
      // The status alone is not enough: a 200 page from something in between has no profile id,
      // and taking it as an acknowledgement would lose the change.
      return profile.id && !profile.id->empty() ? ChangeReply::Acknowledged : ChangeReply::Undelivered;
    } catch (const protocol::PlayerJsonError&) {
      return ChangeReply::Undelivered;
    }
  }
  // 401: the token, 408 and 429: the moment; none of them judges the change.
  if (status < 400 || status >= 500 || status == 401 || status == 408 || status == 429) return ChangeReply::Undelivered;
  std::string error;
  try {
    error = protocol::player_json::readApiResult(body).error;
  } catch (const protocol::PlayerJsonError&) {
    return ChangeReply::Undelivered;  // not the service's own words (a proxy's page)
  }
  // A 404 whose error is "Not found" therefore keeps the entry waiting.
  if (!error.starts_with("ERR_")) return ChangeReply::Undelivered;
  if (code) *code = error;
  return ChangeReply::Refused;
}

}  // namespace petrun::game
