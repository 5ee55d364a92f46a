// The game service's login reply: any text gives a token, none, or PlayerJsonError.
#include "FuzzInput.h"
#include "protocol/PlayerJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    (void)petrun::protocol::player_json::readAuthToken(petrun::fuzz::text(data, size));
  } catch (const petrun::protocol::PlayerJsonError&) {
  }
  return 0;
}
