// The profile file and the profile-shaped service replies: the first byte picks the reader. Any text
// is read (the profile file's reader keeping what is sound) or refused with PlayerJsonError; what is
// read writes back and reads again the same.
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "protocol/PlayerJson.h"

namespace pj = petrun::protocol::player_json;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto [choice, text] = petrun::fuzz::select(data, size, 4);
  try {
    switch (choice) {
      case 0: {
        const auto attributes = pj::readPlayerAttributes(text);
        const std::string written = pj::write(attributes);
        if (pj::write(pj::readPlayerAttributes(written)) != written) __builtin_trap();
        break;
      }
      case 1: {
        const auto profile = pj::readPlayerData(text);
        const std::string written = pj::write(profile);
        if (pj::write(pj::readPlayerData(written)) != written) __builtin_trap();
        break;
      }
      case 2: {
        // The local profile keeps what is sound; what it kept writes back and reads again strictly.
        std::vector<std::string> defaulted;
        const std::string written = pj::write(pj::readPlayerAttributes(text, defaulted));
        if (pj::write(pj::readPlayerAttributes(written)) != written) __builtin_trap();
        break;
      }
      default:
        (void)pj::readApiResult(text);
    }
  } catch (const petrun::protocol::PlayerJsonError&) {
  }
  return 0;
}
