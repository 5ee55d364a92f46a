/*
 * Parses the shop catalogue from JSON text and stops at the first field of a wrong type. Each
 * entry gets a path such as ShopItems[1], which the field readers extend for their error text,
 * while absent or null fields keep the item's defaults.
 */
#include "game/economy/ShopData.h"

#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "game/state/GameDataManager.h"

namespace petrun::game {

namespace {
using nlohmann::json;

void readText(const json& entry, const char* key, const std::string& where, std::string& out) {
  const auto found = entry.find(key);
  if (found == entry.end() || found->is_null()) return;
  if (!found->is_string()) throw std::invalid_argument(where + "." + key + ": not a text");
  out = found->get<std::string>();
}

void readCost(const json& entry, const std::string& where, int32_t& out) {
  const auto found = entry.find("cost");
  if (found == entry.end() || found->is_null()) return;
  // The range is tested on int64_t before narrowing, so 3000000000 is refused. So is 50.0, because
  // the parser stores it as a float, not an integer.
  const bool whole = found->is_number_integer() && found->get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                     found->get<int64_t>() <= std::numeric_limits<int32_t>::max();
  if (!whole) throw std::invalid_argument(where + ".cost: not a whole number");
  out = found->get<int32_t>();
}
}  // namespace

ShopData parseShopData(std::string_view jsonText) {
  // With exceptions switched off, malformed text, an empty one included, gives a discarded value,
  // which the next line turns into std::invalid_argument.
  const json root = json::parse(jsonText, nullptr, false);
  if (root.is_discarded() || !root.is_object()) throw std::invalid_argument("ShopData: not a JSON object");
  ShopData data;
  const auto items = root.find("ShopItems");
  // A missing or null list counts as an empty catalogue, while a list of another type throws.
  if (items == root.end() || items->is_null()) return data;
  if (!items->is_array()) throw std::invalid_argument("ShopItems: not a list");
  for (std::size_t i = 0; i < items->size(); ++i) {
    const json& entry = (*items)[i];
    const std::string where = "ShopItems[" + std::to_string(i) + "]";
    if (!entry.is_object()) throw std::invalid_argument(where + ": not an object");
    ShopItemData item;
    readText(entry, "shortCode", where, item.shortCode);
    readText(entry, "name", where, item.name);
    readText(entry, "currency", where, item.currency);
    readCost(entry, where, item.cost);
    readText(entry, "value", where, item.value);
    data.ShopItems.push_back(std::move(item));
  }
  return data;
}

bool isSellable(std::string_view shortCode) {
  return shortCode == GameDataManager::Magnet || shortCode == GameDataManager::Snail ||
         shortCode == GameDataManager::Shield;
}

}  // namespace petrun::game
