#include "game/meta/ClaimReply.h"

#include <nlohmann/json.hpp>

#include "common/JsonText.h"

namespace petrun::game {

std::string claimReplyMessage(std::string_view text) {
  const auto reply = common::parseJson(text);
  if (!reply.is_object()) return "";
  const auto message = reply.find("message");
  if (message == reply.end() || message->is_null()) return "";
  return message->is_string() ? message->get<std::string>() : message->dump();
}

}  // namespace petrun::game
