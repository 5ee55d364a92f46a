#pragma once

#include <string>
#include <string_view>

namespace petrun::game {

/// The "message" member of a claim reply as text (a non-text value as its JSON text); empty when
/// the reply is no JSON object or has no message.
std::string claimReplyMessage(std::string_view text);

}  // namespace petrun::game
