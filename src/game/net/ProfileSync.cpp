
/*
 * Turns player actions into journal entries and fetches the profile from the service. Each change
 * fills a JournalEntry and passes through journal(), which stamps it with account, id and time,
 * stores it, and then wakes the displays and the courier. FetchPlayerData() goes straight to the
 * web pipeline instead, and flushes the courier once it has succeeded.
 */
#include <chrono>

#include "engine/services/Log.h"
#include "game/net/ProfileSync.h"

#include "game/net/JournalCourier.h"
#include "game/net/WebServiceManager.h"
#include "game/state/GameDataManager.h"
#include "protocol/PlayerJson.h"

namespace petrun::game {

namespace {

/// Sends a game request with the busy indicator on. Without a pipeline the request cannot be
/// made: onFail runs.
void request(std::string base, std::string path, RequestMethod method, RequestParameters parameters,
             OnSuccess onSuccess, OnFail onFail) {
  WebServiceManager* web = WebServiceManager::instance();
  if (web == nullptr) {
    GameDataManager::log().error("no web service manager for " + path);
    // This runs inside the caller's own call, not in a later frame.
    if (onFail) onFail("notDone");
    return;
  }
  web->APIRequest(std::move(base), std::move(path), method, std::move(parameters), std::move(onSuccess),
                  std::move(onFail), RequestOptions::carrying(Auth::Game));
}

/// Writes the change as an entry of the signed-in player, tells the displays and sends it.
std::string journal(JournalEntry entry) {
  entry.account = GameDataManager::GetEmail();
  if (entry.account.empty() || GameDataManager::isGuest) return "";
  entry.id = ProgressJournal::newId();
  entry.createdMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  // Copied now because the entry is moved into the journal on the next line.
  const std::string id = entry.id;
  // Storing comes first: the displays and the courier both work from the journal, so telling them
  // earlier would show and send the state without this change.
  GameDataManager::journal().add(std::move(entry));
  GameDataManager::profileChanged().emit();
  if (JournalCourier* courier = JournalCourier::instance()) courier->flush();
  return id;
}

protocol::ApiResult apiResultOf(const std::string& body) {
  if (body.empty()) return {};
  try {
    return protocol::player_json::readApiResult(body);
  } catch (const protocol::PlayerJsonError&) {
    return {};  // an error page that is not JSON carries no error code
  }
}

}  // namespace

void ProfileSync::FetchPlayerData(std::function<void()> callback, OnFail onFail) {
  // Taken when the request leaves and compared when the reply comes: 4 now and 5 then means that a
  // change was acknowledged in between.
  const uint64_t acknowledgedBefore = GameDataManager::acknowledgedChanges();
  request("GS", "profile/getPlayerData", RequestMethod::Get, {},
          [callback, onFail, acknowledgedBefore](const std::string& body, int64_t status) {
            if (body == "Invalid Token") return;
            // The reply to a change acknowledged meanwhile holds a newer profile than this one.
            const bool outdated = GameDataManager::acknowledgedChanges() != acknowledgedBefore;
            // An outdated reply skips ApplyServerProfile() through the short circuit but still
            // counts as a success, so the callback runs. A 200 that cannot be applied as a profile
            // counts as a failure.
            if (status != 200 || (!outdated && !GameDataManager::ApplyServerProfile(body))) {
              GameDataManager::log().error("profile fetch answered " + std::to_string(status) +
                                           " without a profile; the stored profile stays");
              const std::string code = apiResultOf(body).error;
              if (onFail) onFail(code.empty() ? "notDone" : code);
              return;
            }
            if (callback) callback();
            GameDataManager::profileChanged().emit();
            if (JournalCourier* courier = JournalCourier::instance()) courier->flush();
          },
          onFail);
}

std::string ProfileSync::SpendLife(const std::string& runId) {
  JournalEntry entry;
  entry.kind = ChangeKind::SpendLife;
  entry.runId = runId;
  return journal(std::move(entry));
}

std::string ProfileSync::UsePowerUp(std::string_view powerUp, const std::string& runId) {
  JournalEntry entry;
  entry.kind = ChangeKind::UsePowerUp;
  entry.runId = runId;
  entry.item = powerUp;
  return journal(std::move(entry));
}

std::string ProfileSync::BuyItem(const std::string& shortCode, int32_t cost) {
  JournalEntry entry;
  entry.kind = ChangeKind::BuyItem;
  entry.item = shortCode;
  // The price stays in the journal; requestFor() sends the item alone.
  entry.price = cost;
  return journal(std::move(entry));
}

std::string ProfileSync::BuyLives(int32_t lives, int32_t cost) {
  JournalEntry entry;
  entry.kind = ChangeKind::BuyLives;
  entry.lives = lives;
  entry.price = cost;
  return journal(std::move(entry));
}

// Practice runs are journalled like live ones; requestFor() tells the service which it was in
// "type".
std::string ProfileSync::SubmitRun(const std::string& runId, const RunFigures& run) {
  JournalEntry entry;
  entry.kind = ChangeKind::RunResult;
  entry.runId = runId;
  entry.run = run;
  return journal(std::move(entry));
}

}  // namespace petrun::game
