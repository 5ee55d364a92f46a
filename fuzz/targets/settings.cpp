// The deployment settings overlay (--config) and their safety check: any text is applied or refused
// with std::invalid_argument.
#include "FuzzInput.h"
#include <stdexcept>

#include "game/state/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  petrun::game::Settings settings;
  try {
    settings.overlay(petrun::fuzz::text(data, size));
    settings.check();
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
