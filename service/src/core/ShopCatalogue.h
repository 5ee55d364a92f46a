#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace petrun::service {

/// The service's copy of the shop: the price of one power-up of each kind it sells.
class ShopCatalogue {
 public:
  /// Reads the catalogue document ({"ShopItems":[{"shortCode","cost",...}]}); throws
  /// std::runtime_error when it is not one. When a kind is listed twice the lower price counts.
  static ShopCatalogue parse(std::string_view json);

  /// Price in hundredths of a coin; nullopt for a kind the shop does not sell.
  std::optional<int64_t> priceCents(std::string_view kind) const;

 private:
  std::map<std::string, int64_t, std::less<>> pricesCents_;
};

}  // namespace petrun::service
