// The deployment settings overlay (--config): any text is applied or refused with SettingsError.
#include "FuzzInput.h"
#include <stdexcept>

#include "game/state/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  petrun::game::Settings settings;
  try {
    settings.overlay(petrun::fuzz::text(data, size));
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
