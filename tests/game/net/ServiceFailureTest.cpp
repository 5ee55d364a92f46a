/*
 * Runs transport errors and HTTP statuses through the two mapping functions and compares the
 * resulting player messages word for word. A failure is first reduced to a ServiceFailure and only
 * then turned into text, so the table covers both steps at once, and a reworded message has to
 * change here too.
 */
#include "game/net/ServiceFailure.h"

#include <gtest/gtest.h>

namespace {

using petrun::engine::TransportFailure;
using petrun::game::ServiceFailure;

TEST(ServiceFailure, TransfersAndStatusesAreToldInThePlayersWordsWithWhatBecameOfTheirProgress) {
  struct Case {
    ServiceFailure failure;
    const char* message;
  };
  // The second argument matters for NotReachable: with false the player is told that the internet
  // is required, with true that the service can't be reached. 503 and 429 share one text, 404 and
  // 307 another, so a redirect counts as a refusal.
  const Case cases[] = {
      {petrun::game::failureOfTransfer(TransportFailure::NotReachable, false), "Internet connection is required"},
      {petrun::game::failureOfTransfer(TransportFailure::NotReachable, true),
       "Can't reach the game service. Your progress is kept on this device."},
      {petrun::game::failureOfTransfer(TransportFailure::Timeout, true),
       "The game service is too slow to answer. Your progress is kept on this device."},
      {petrun::game::failureOfTransfer(TransportFailure::Tls, true),
       "No secure connection to the game service. Your progress is kept on this device."},
      {petrun::game::failureOfTransfer(TransportFailure::Other, true),
       "Lost the connection to the game service. Your progress is kept on this device."},
      {petrun::game::failureOfStatus(503), "The game service is busy right now. Your progress is kept on this device."},
      {petrun::game::failureOfStatus(429), "The game service is busy right now. Your progress is kept on this device."},
      {petrun::game::failureOfStatus(404), "The game service turned the request down. Your progress is kept on this device."},
      {petrun::game::failureOfStatus(307), "The game service turned the request down. Your progress is kept on this device."},
  };
  for (const Case& c : cases) EXPECT_EQ(petrun::game::playerMessage(c.failure), c.message);
  EXPECT_EQ(petrun::game::failureOfStatus(200), ServiceFailure::None);
  EXPECT_EQ(petrun::game::playerMessage(ServiceFailure::None), "");
}

}  // namespace
