/*
 * Sorts what went wrong with a request into a ServiceFailure and words it for the player.
 * Transfers without a reply and replies with a status have their own sorting functions; the result
 * goes through problemText() or playerMessage(). refusalText() stands apart and reads the error
 * code in a reply's body.
 */
#include "game/net/ServiceFailure.h"

#include <nlohmann/json.hpp>

#include "common/JsonText.h"

namespace petrun::game {

ServiceFailure failureOfTransfer(engine::TransportFailure failure, bool networkReachable) {
  // Asked first, so without a network even a timeout is reported as NoNetwork.
  if (!networkReachable) return ServiceFailure::NoNetwork;
  switch (failure) {
    case engine::TransportFailure::None: return ServiceFailure::None;
    case engine::TransportFailure::NotReachable:
    case engine::TransportFailure::InvalidUrl: return ServiceFailure::Unreachable;
    case engine::TransportFailure::Tls: return ServiceFailure::Insecure;
    case engine::TransportFailure::Timeout: return ServiceFailure::TimedOut;
    case engine::TransportFailure::Other: break;
  }
  return ServiceFailure::Interrupted;
}

ServiceFailure failureOfStatus(int64_t status) {
  if (status == 200) return ServiceFailure::None;
  // 429 and 503 are Busy. 404 is Refused, and so is 204, since 200 is the one status taken as
  // success.
  return status == 429 || (status >= 500 && status <= 599) ? ServiceFailure::Busy : ServiceFailure::Refused;
}

std::string problemText(ServiceFailure failure) {
  switch (failure) {
    case ServiceFailure::None: return "";
    case ServiceFailure::NoNetwork: return "Internet connection is required";
    case ServiceFailure::Unreachable: return "Can't reach the game service.";
    case ServiceFailure::TimedOut: return "The game service is too slow to answer.";
    case ServiceFailure::Insecure: return "No secure connection to the game service.";
    case ServiceFailure::Interrupted: return "Lost the connection to the game service.";
    case ServiceFailure::Busy: return "The game service is busy right now.";
    case ServiceFailure::Refused: return "The game service turned the request down.";
    case ServiceFailure::Unreadable: return "The game service sent an unreadable answer.";
  }
  return "";
}

std::string refusalText(std::string_view replyBody) {
  const auto reply = common::parseJson(replyBody);
  // A reply that is no object gets end() as well, so the comparison below reads the error just
  // when the field is there.
  const auto error = reply.is_object() ? reply.find("error") : reply.end();
  if (error != reply.end() && *error == "ERR_NAME_TAKEN") return "That name is taken";
  return "";
}

std::string playerMessage(ServiceFailure failure) {
  // Without a network the player knows what to do; the short message stays as it always was.
  if (failure == ServiceFailure::None || failure == ServiceFailure::NoNetwork) return problemText(failure);
  return problemText(failure) + " Your progress is kept on this device.";
}

}  // namespace petrun::game
