/*
 * Shows one hero in a selection list and reports taps on it: UpdateItem stores the index and the
 * action, and onTap passes that index to the action.
 */
#include "game/economy/CharacterItem.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/state/GameDataManager.h"

namespace petrun::game {

void CharacterItem::start() {
  if (btn == nullptr) return;
  btn->removeAllListeners();
  btn->addListener([this] { onTap(); });
}

void CharacterItem::UpdateItem(const std::string& heroName, int32_t index, std::function<void(int32_t)> action) {
  itemIndex = index;
  onTapItem = std::move(action);
  // Must come before playerAttributes is read on the next line.
  GameDataManager::EnsureLoaded();
  const bool chosen = GameDataManager::playerAttributes->selectedPlayer == index;
  if (TickMark != nullptr) TickMark->setActive(chosen);
  if (buttonImage != nullptr) buttonImage->setSprite(chosen ? selected : unSelected);
  if (buttonText != nullptr) buttonText->setText(chosen ? "SELECTED" : "SELECT");
  if (nameText != nullptr) nameText->setText(heroName);
  // The hero's name doubles as the sprite name, so changing the shown text here changes the
  // picture looked up.
  if (thumbNail != nullptr) thumbNail->setSprite(kThumbnailFolder + heroName);
}

void CharacterItem::onTap() {
  // The action may give this row a new action (UpdateItem): call a copy, not the one replaced.
  const auto action = onTapItem;
  // A tap before the first UpdateItem finds no action and does nothing.
  if (action) action(itemIndex);
}

}  // namespace petrun::game
