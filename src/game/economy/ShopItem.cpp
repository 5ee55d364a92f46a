/*
 * Fills one shop row from a catalogue entry and, when the balance covers the price, passes a tap
 * to the action stored by UpdateUI. The row takes no coins itself; what a purchase does is left to
 * that action.
 */
#include "game/economy/ShopItem.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/economy/BuyButton.h"
#include "game/menu/Shake.h"
#include "game/state/GameDataManager.h"

namespace petrun::game {

void ShopItem::start() { buy_button::bind(buyButton, cost, itemCost, [this] { onTap(); }); }

void ShopItem::onEnable() { checkCoinPool(); }

// Keeps its own copy of the entry for later taps. A code that matches none of the three power-ups
// leaves all the icons off.
void ShopItem::UpdateUI(const ShopItemData& entry, std::function<void(const ShopItemData&)> action) {
  shopItem = entry;
  onTapItem = std::move(action);
  itemCost = entry.cost;
  if (itemName != nullptr) itemName->setText(entry.name);
  if (cost != nullptr) cost->setText(std::to_string(entry.cost));
  if (magnetIcon != nullptr) magnetIcon->setActive(entry.shortCode == GameDataManager::Magnet);
  if (snailIcon != nullptr) snailIcon->setActive(entry.shortCode == GameDataManager::Snail);
  if (shieldIcon != nullptr) shieldIcon->setActive(entry.shortCode == GameDataManager::Shield);
  checkCoinPool();
}

void ShopItem::checkCoinPool() { buy_button::showAffordability(buttonBg, itemCost, buttonBgOrange, buttonBgGray); }

void ShopItem::onTap() {
  SoundManager* sound = SoundManager::instance();
  // The balance is read again at the tap, so the button's colour decides nothing. An exact match
  // is enough: 50 coins pass a price of 50.
  if (GameDataManager::GetCoins() >= static_cast<float>(itemCost)) {
    if (sound != nullptr) sound->playBubblePopSound();
    if (onTapItem) onTapItem(shopItem);
    return;
  }
  if (sound != nullptr) sound->playFalseSound();
  shake(buyButton != nullptr ? &buyButton->gameObject() : nullptr);
}

}  // namespace petrun::game
