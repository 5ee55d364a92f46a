#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace petrun::game {

/// One entry of the shop catalogue.
struct ShopItemData {
  std::string shortCode;  ///< "magnet", "snail" or "shield" can be bought; other codes show a row only
  std::string name;       ///< the row's display name
  std::string currency;   ///< read, not used
  int32_t cost = 0;       ///< price in coins
  std::string value;      ///< read, not used
};

/// The shop catalogue (resource "Data/ShopData"), entries in display order.
struct ShopData {
  std::vector<ShopItemData> ShopItems;
};

/// Reads the catalogue from JSON text. Keys other than the field names are ignored and missing
/// ones stay empty. Throws std::invalid_argument naming the field (for example
/// "ShopItems[1].cost: not a whole number") when the text is not JSON or a field has the wrong type.
ShopData parseShopData(std::string_view jsonText);

/// Whether the shop can sell a power-up of this code.
bool isSellable(std::string_view shortCode);

}  // namespace petrun::game
