#pragma once

#include <string>
#include <string_view>

namespace petrun::game {

/// The "message" member of a claim reply as text (a non-text value as its JSON text); empty when
/// the reply is no JSON object or has no message.
std::string claimReplyMessage(std::string_view text);
/// What the player is told of a claim the service did not confirm: why, when its "error" member
/// names a reason the player can act on, else that the reward was not claimed.
std::string claimRefusalText(std::string_view text);

}  // namespace petrun::game
