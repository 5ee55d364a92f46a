/*
 * Fills in a buy button's price and tap, and picks its background by comparing the coin balance
 * with the price.
 */
#include "game/economy/BuyButton.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/state/GameDataManager.h"

namespace petrun::game::buy_button {

void bind(engine::Button* button, engine::Text* priceText, int32_t price, std::function<void()> onTap) {
  if (button != nullptr) {
    // Without this, binding a reused button again would run the earlier taps as well.
    button->removeAllListeners();
    button->addListener(std::move(onTap));
  }
  if (priceText != nullptr) priceText->setText(std::to_string(price));
}

void showAffordability(engine::Image* background, int32_t price, const std::string& affordable, const std::string& tooDear) {
  if (background == nullptr) return;
  // A balance equal to the price counts as enough.
  background->setSprite(GameDataManager::GetCoins() < static_cast<float>(price) ? tooDear : affordable);
}

}  // namespace petrun::game::buy_button
