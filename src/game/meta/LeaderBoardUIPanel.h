#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/meta/LeaderboardResponse.h"

namespace petrun::engine {
class Button;
class GameObject;
class Text;
}  // namespace petrun::engine

namespace petrun::game {

class LeaderBoardItem;

/// The leaderboard pop-up: the service's top-100 ranking as a scrolling list, and for a signed-in
/// player his own rank in a bar below it.
///
/// Responsible for fetching the ranking on every opening (the guest list, or the signed-in one
/// after the session check), making one row per entry in the service's order, filling the
/// own-rank bar, and throwing the rows away on every closing. A reply of the wrong shape is
/// dropped before any row is made; a reply to an earlier opening is dropped too, so a list shows
/// each entry once. The references are set by the builder before the panel first wakes.
class LeaderBoardUIPanel final : public engine::Component {
  PETRUN_COMPONENT(LeaderBoardUIPanel)
 public:
  /// Makes one row under the list content; `index` counts from 0 at the top. Set by the builder.
  using RowTemplate = std::function<LeaderBoardItem&(engine::GameObject& content, std::size_t index)>;

  void awake() override;
  void onEnable() override;
  void onDisable() override;

  void OnBackBtnClicked();
  void requestLeaderboard();
  void onLeaderboardResponse(const std::string& text, int64_t code);


  engine::Button* BackBtn = nullptr;
  RowTemplate LeaderBoardItemPrefab;
  engine::GameObject* ItemConatainer = nullptr;  ///< the list content: rows are made and destroyed here
  engine::GameObject* MyScoreBar = nullptr;
  engine::Text* myRank = nullptr;
  engine::Text* myName = nullptr;
  engine::Text* myDistance = nullptr;
  engine::Text* myCoin = nullptr;

  std::optional<LeaderboardResponse> leaderBoardData;
  std::vector<LeaderboardEntry> leaderBoardDataForGuest;

 private:
  /// A success callback that drops replies arriving after the opening that sent it ended.
  std::function<void(const std::string&, int64_t)> forThisOpening();
  void sendTop100(const std::string& path);
  void showRows(const std::vector<LeaderboardEntry>& rows);
  void showOwnRow(const LeaderboardUserEntry& own);
  void clearOwnRow();

  /// Counts openings; a reply carries the count of the opening that asked for it.
  uint64_t opening_ = 0;
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace petrun::game
