#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Component.h"

namespace petrun::engine {
class Text;
}

namespace petrun::game {

/// One row of the leaderboard list.
///
/// Responsible for showing an entry: its rank, display name ("No Name" when it has none), best
/// distance in miles and coins; it keeps the entry's id. The labels are set by whoever builds
/// the row and live with it.
class LeaderBoardItem final : public engine::Component {
  PETRUN_COMPONENT(LeaderBoardItem)
 public:
  void UpdateItem(int32_t entryId, int32_t rank, const std::optional<std::string>& name, float distance, int32_t coins);

  engine::Text* Rank = nullptr;
  engine::Text* Name = nullptr;
  engine::Text* Distance = nullptr;
  engine::Text* Coins = nullptr;
  int32_t id = 0;  ///< 0 for guest rows
};

}  // namespace petrun::game
