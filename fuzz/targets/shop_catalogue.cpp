// The service's shop catalogue: read or refused with std::runtime_error; a price read is never
// negative.
#include "FuzzInput.h"
#include <stdexcept>

#include "core/ShopCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const auto catalogue = petrun::service::ShopCatalogue::parse(petrun::fuzz::text(data, size));
    for (const char* kind : {"magnet", "snail", "shield", ""}) {
      const auto price = catalogue.priceCents(kind);
      if (price && *price < 0) __builtin_trap();
    }
  } catch (const std::runtime_error&) {
  }
  return 0;
}
