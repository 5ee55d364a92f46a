/*
 * Copies one ranking entry into the row's labels; a label that is not set is skipped.
 */
#include "game/meta/LeaderBoardItem.h"

#include "engine/ui/Text.h"
#include "game/state/GameDataManager.h"
#include "game/state/MilesText.h"

namespace petrun::game {

void LeaderBoardItem::UpdateItem(int32_t entryId, int32_t rank, const std::optional<std::string>& name, float distance,
                                 int32_t coins) {
  id = entryId;
  if (Rank) Rank->setText(std::to_string(rank));
  // Only an absent name gives "No Name"; an empty one, as nameless guest rows carry, goes through
  // FormatName.
  if (Name) Name->setText(name ? GameDataManager::FormatName(*name) : "No Name");
  if (Distance) Distance->setText(formatMiles(distance));
  if (Coins) Coins->setText(std::to_string(coins));
}

}  // namespace petrun::game
