// The app store page: any text gives no version or a non-empty run of digits and dots.
#include "FuzzInput.h"

#include "game/meta/StorePageVersion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto version = petrun::game::storePageVersion(petrun::fuzz::text(data, size));
  if (version && (version->empty() || version->find_first_not_of("0123456789.") != std::string::npos)) __builtin_trap();
  return 0;
}
