/*
 * Reads the prices of three kinds of power-up from JSON into a map that priceCents() then
 * searches. A wrong root or a bad cost for one of these kinds throws; entries of other kinds are
 * skipped before their cost is looked at, so a list without the three gives an empty catalogue.
 */
#include "core/ShopCatalogue.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "common/JsonText.h"

namespace petrun::service {

ShopCatalogue ShopCatalogue::parse(std::string_view text) {
  const auto root = common::parseJson(text);
  if (root.is_discarded() || !root.is_object() || !root.contains("ShopItems") || !root["ShopItems"].is_array()) {
    throw std::runtime_error("shop catalogue: expected an object with a ShopItems array");
  }
  ShopCatalogue catalogue;
  for (const auto& item : root["ShopItems"]) {
    if (!item.is_object() || !item.contains("shortCode") || !item["shortCode"].is_string()) continue;
    const std::string kind = item["shortCode"].get<std::string>();
    if (kind != "magnet" && kind != "snail" && kind != "shield") continue;
    if (!item.contains("cost") || !item["cost"].is_number_integer() || item["cost"].get<int64_t>() < 0) {
      throw std::runtime_error("shop catalogue: entry \"" + kind + "\" needs a non-negative integer cost");
    }
    // The document counts whole coins: a cost of 250 is kept as 25000.
    const int64_t cents = item["cost"].get<int64_t>() * 100;
    const auto [at, inserted] = catalogue.pricesCents_.emplace(kind, cents);
    // emplace() leaves an existing entry as it is, so a later cost of 200 has to lower the stored
    // 25000 to 20000 here.
    if (!inserted) at->second = std::min(at->second, cents);
  }
  return catalogue;
}

std::optional<int64_t> ShopCatalogue::priceCents(std::string_view kind) const {
  const auto found = pricesCents_.find(kind);
  if (found == pricesCents_.end()) return std::nullopt;
  return found->second;
}

}  // namespace petrun::service
