#pragma once

#include <string>
#include <string_view>

namespace petrun::game {

/// Where the web pipeline finds what identifies the player: the tokens it sends and the e-mail
/// of a re-login, and where it keeps the game token a re-login brings.
///
/// Responsible for nothing but that hand-over, so the pipeline does not depend on how or where
/// the profile is held. Main thread only.
class CredentialsProvider {
 public:
  virtual ~CredentialsProvider() = default;
  /// The game-service token sent as "x-access-token"; empty when there is none.
  virtual std::string gameToken() const = 0;
  /// The auth service's access token; empty when there is none.
  virtual std::string accessToken() const = 0;
  /// E-mail of the signed-in player; empty when nobody is signed in.
  virtual std::string email() const = 0;
  /// Keeps the game token of a game-service login reply. False, with nothing changed, when the
  /// reply carries no token that could be sent.
  virtual bool storeGameToken(std::string_view loginReply) = 0;
};

}  // namespace petrun::game
