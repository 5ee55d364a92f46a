#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/economy/ShopData.h"
#include "game/menu/Lifetime.h"

namespace petrun::engine {
class GameObject;
class Text;
}  // namespace petrun::engine

namespace petrun::game {

class ShopItem;

/// The shop panel of the main menu: power-ups for coins.
///
/// Responsible for building one row per catalogue entry on its first showing (resource
/// "Data/ShopData", in catalogue order), for the balance and the owned counts it shows (refreshed
/// whenever the shown profile changes), and for a purchase: the session check, the price tested
/// on the balance shown, then one journaled change (`ProfileSync::BuyItem`, shown at once) that
/// the service prices and grants with its payment, or refuses whole. It opens by being activated
/// and closes itself. The references and
/// `ShopItemPrefab` are set by the builder; replies that arrive after the panel is gone are dropped.
class ShopUIPanel final : public engine::Component {
  PETRUN_COMPONENT(ShopUIPanel)

 public:
  /// Seconds the balance takes to count to a new value.
  static constexpr float kCountSeconds = 0.5f;
  static constexpr const char* kCatalogue = "Data/ShopData";

  void awake() override;
  void start() override;
  void onEnable() override;
  void onDisable() override;

  void BackBtnClick();
  /// Counts the shown balance to the profile's and tells the menu to refresh its own.
  void updateCoin();
  /// The purchase of one entry whose price the row has already checked.
  void buyItem(const ShopItemData& item);

  /// The profile's coins changed; the menu refreshes its coin display.
  engine::Event<>& coinsChanged() { return coinsChanged_; }

  ShopData shopData;
  std::vector<ShopItem*> shopItemArray;
  /// Makes one row under the container (the row template).
  std::function<ShopItem&(engine::GameObject& container)> ShopItemPrefab;
  engine::GameObject* ItemConatainer = nullptr;
  engine::Text* CoinText = nullptr;
  int32_t oldValue = 0;
  /// Owned counts of the three kinds (the profile inventory).
  engine::Text* magnet = nullptr;
  engine::Text* snail = nullptr;
  engine::Text* shield = nullptr;

 private:
  void loadCatalogue();
  void showOwned();
  /// The balance counted to the profile's and every row's look for it.
  void showBalance();
  void grant(const ShopItemData& item);

  engine::Event<> coinsChanged_;
  engine::Connection profileChanged_;
  Lifetime lifetime_;
};

}  // namespace petrun::game
