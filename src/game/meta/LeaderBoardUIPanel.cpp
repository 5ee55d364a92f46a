/*
 * Runs the ranking panel through its open and close cycle. Opening advances a counter, then guests
 * request their list at once while signed-in players wait for the session check. The reply is
 * parsed whole before rows are made from it. Closing advances the counter again, so the reply to a
 * request sent while the panel was open is ignored, and the rows are destroyed. The parsed data
 * outlives the closing and is replaced by the next good reply.
 */
#include "game/meta/LeaderBoardUIPanel.h"

#include <exception>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/services/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/meta/LeaderBoardItem.h"
#include "game/meta/LeaderboardJson.h"
#include "game/meta/PanelPopIn.h"
#include "game/net/Session.h"
#include "game/net/WebServiceManager.h"
#include "game/state/GameDataManager.h"
#include "game/state/MilesText.h"

namespace petrun::game {

void LeaderBoardUIPanel::awake() {
  if (BackBtn) BackBtn->addListener([this] { OnBackBtnClicked(); });
}

void LeaderBoardUIPanel::onEnable() {
  // Advanced before any request is sent, because forThisOpening copies the value at sending time.
  ++opening_;
  popInPanel(gameObject());
  if (GameDataManager::isGuest) {
    if (MyScoreBar) MyScoreBar->setActive(false);
    sendTop100("leaderboard-guest/getTop100");
    return;
  }
  if (MyScoreBar) MyScoreBar->setActive(true);
  Session* session = Session::instance();
  if (!session) return;
  // A refused sign-in is shown by the menu, which hears it from the session.
  session->whenValid([this, alive = std::weak_ptr<int>(lifetime_)](const SessionResult& result) {
    if (!alive.expired() && result.valid()) requestLeaderboard();
  });
}

void LeaderBoardUIPanel::onDisable() {
  // Closing counts too: a request sent at 1 finds 2 here and 3 after reopening, so its late reply
  // adds no rows.
  ++opening_;
  if (SoundManager* sound = SoundManager::instance()) sound->playClickSound();
  if (ItemConatainer) {
    for (engine::GameObject* row : ItemConatainer->children()) row->destroy();
  }
  clearOwnRow();
}

void LeaderBoardUIPanel::OnBackBtnClicked() { gameObject().setActive(false); }

void LeaderBoardUIPanel::requestLeaderboard() { sendTop100("leaderboard/getTop100"); }

void LeaderBoardUIPanel::sendTop100(const std::string& path) {
  WebServiceManager* web = WebServiceManager::instance();
  if (!web) return;
  const Auth auth = GameDataManager::isGuest ? Auth::None : Auth::Game;
  web->APIRequest("GS", path, RequestMethod::Get, {}, forThisOpening(), nullptr, RequestOptions::carrying(auth));
}

std::function<void(const std::string&, int64_t)> LeaderBoardUIPanel::forThisOpening() {
  return [this, alive = std::weak_ptr<int>(lifetime_), asked = opening_](const std::string& text, int64_t code) {
    if (alive.expired() || asked != opening_) return;
    onLeaderboardResponse(text, code);
  };
}

void LeaderBoardUIPanel::onLeaderboardResponse(const std::string& text, int64_t) {
  try {
    // The flag picks the reader: a guest reply is a bare array and a signed-in one an object, and
    // each reader throws on the other's shape.
    if (GameDataManager::isGuest) {
      leaderBoardDataForGuest = leaderboard_json::readGuestRows(text);
      showRows(leaderBoardDataForGuest);
      return;
    }
    leaderBoardData = leaderboard_json::readResponse(text);
  } catch (const std::exception& error) {
    // A throw from a reader skips the assignment, so the last good data stays and no row is made.
    GameDataManager::log().warning(std::string("Leaderboard reply dropped: ") + error.what());
    return;
  }
  showRows(leaderBoardData->leaderboardDataList);
  // front() is valid here because readResponse refuses an empty "userData".
  showOwnRow(leaderBoardData->userData.front());
}

void LeaderBoardUIPanel::showRows(const std::vector<LeaderboardEntry>& rows) {
  if (!LeaderBoardItemPrefab || !ItemConatainer) return;
  std::size_t index = 0;
  for (const LeaderboardEntry& entry : rows) {
    LeaderBoardItemPrefab(*ItemConatainer, index++).UpdateItem(entry.id, entry.rank, entry.name, entry.distance, entry.coins);
  }
}

void LeaderBoardUIPanel::showOwnRow(const LeaderboardUserEntry& own) {
  if (myRank) myRank->setText(std::to_string(own.rank));
  if (myName) myName->setText(own.name ? GameDataManager::FormatName(*own.name) + " (you)" : "Un-named");
  if (myDistance) myDistance->setText(formatMiles(own.distance));
  if (myCoin) myCoin->setText(std::to_string(own.coins));
}

// Empties the labels so that the next opening does not show the old rank while its reply is
// awaited.
void LeaderBoardUIPanel::clearOwnRow() {
  for (engine::Text* text : {myRank, myName, myDistance, myCoin}) {
    if (text) text->setText("");
  }
}

}  // namespace petrun::game
