// The game's shop catalogue (resource "Data/ShopData"): any text is read or refused with
// std::invalid_argument naming the field.
#include "FuzzInput.h"
#include <stdexcept>

#include "game/economy/ShopData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const auto shop = petrun::game::parseShopData(petrun::fuzz::text(data, size));
    for (const auto& item : shop.ShopItems) (void)petrun::game::isSellable(item.shortCode);
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
