// The leaderboard replies: the first byte picks signed-in or guest. Any text is read or refused
// with std::invalid_argument.
#include "FuzzInput.h"
#include <stdexcept>

#include "game/meta/LeaderboardJson.h"

namespace lj = petrun::game::leaderboard_json;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto [choice, text] = petrun::fuzz::select(data, size, 2);
  try {
    if (choice == 0) {
      if (lj::readResponse(text).userData.empty()) __builtin_trap();  // an empty userData is refused
    } else {
      (void)lj::readGuestRows(text);
    }
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
