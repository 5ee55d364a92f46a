/*
 * Reads a claim reply leniently: text that does not parse to an object gives the fallback answer
 * instead of an exception.
 */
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

std::string claimRefusalText(std::string_view text) {
  const auto reply = common::parseJson(text);
  // A reply that is no object takes end() as its not-found mark, so the test below stops before
  // dereferencing it.
  const auto error = reply.is_object() ? reply.find("error") : reply.end();
  if (error != reply.end() && *error == "ERR_BALANCE") return "Your coins on the service do not reach a reward yet";
  return "The reward could not be claimed";
}

}  // namespace petrun::game
