#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "game/economy/ShopData.h"

namespace petrun::engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace petrun::engine

namespace petrun::game {

/// One row of the shop: a power-up's icon, name, price and buy button.
///
/// Responsible for showing its catalogue entry, for the buy button's look (orange when the
/// balance reaches the price, gray otherwise, checked each time the row is shown) and for the
/// first test of a tap: enough coins hands the entry to `onTapItem`, too few plays the failure
/// sound and shakes the button. The references are set by the builder.
class ShopItem final : public engine::Component {
  PETRUN_COMPONENT(ShopItem)

 public:
  void start() override;
  void onEnable() override;

  /// Shows `entry` and keeps `action` for a tap the balance allows.
  void UpdateUI(const ShopItemData& entry, std::function<void(const ShopItemData&)> action);
  void checkCoinPool();
  void onTap();

  engine::GameObject* magnetIcon = nullptr;
  engine::GameObject* shieldIcon = nullptr;
  engine::GameObject* snailIcon = nullptr;
  engine::Text* itemName = nullptr;
  engine::Text* cost = nullptr;
  engine::Button* buyButton = nullptr;
  engine::Image* buttonBg = nullptr;
  std::string buttonBgOrange = "button_orange";
  std::string buttonBgGray = "button_gray";
  std::function<void(const ShopItemData&)> onTapItem;
  ShopItemData shopItem;
  int32_t itemCost = 50;
};

}  // namespace petrun::game
