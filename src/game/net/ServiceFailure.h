#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/net/HttpClient.h"

namespace petrun::game {

/// Why a request to the service did not do what it was sent for, in the terms the player is
/// told about it (the transfer's own error text goes to the log only).
enum class ServiceFailure {
  None,
  NoNetwork,    ///< the device has no network at all
  Unreachable,  ///< the service's host could not be found or connected to
  TimedOut,     ///< no whole reply within the request time
  Insecure,     ///< the secure connection failed, or the service's key is not the pinned one
  Interrupted,  ///< the connection broke before a whole reply arrived, or the reply was too large
  Busy,         ///< the service answered that it cannot serve now (5xx, 429)
  Refused,      ///< the service answered with another refusal than the ones the caller handles
  Unreadable,   ///< the reply is not what the request asks for
};

/// The failure of a transfer that produced no HTTP reply; `networkReachable` false when the
/// device reported no network at all.
ServiceFailure failureOfTransfer(engine::TransportFailure failure, bool networkReachable);
/// The failure an HTTP status other than 200 stands for: 429 and 5xx are Busy, the rest Refused.
ServiceFailure failureOfStatus(int64_t status);

/// What went wrong, in one short sentence for the player ("Can't reach the game service.").
std::string problemText(ServiceFailure failure);
/// The player's words for a refusal the service names by its error code ({"error":"ERR_..."})
/// where the player can do something about it ("That name is taken"); empty for any other reply.
std::string refusalText(std::string_view replyBody);
/// problemText followed by what became of the player's progress, which the game keeps on the
/// device whatever the service answered.
std::string playerMessage(ServiceFailure failure);

}  // namespace petrun::game
