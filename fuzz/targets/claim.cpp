// The claim reply: any text gives its message or the empty text.
#include "FuzzInput.h"

#include "game/meta/ClaimReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)petrun::game::claimReplyMessage(petrun::fuzz::text(data, size));
  return 0;
}
