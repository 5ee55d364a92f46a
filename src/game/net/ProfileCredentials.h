#pragma once

#include "game/net/CredentialsProvider.h"

namespace petrun::game {

/// The credentials of the app's player, read from and kept in the profile of `GameDataManager`.
///
/// Responsible for mapping the pipeline's questions to the profile: the game token, the auth
/// service's access token and the e-mail; a re-login's token is stored (and the profile saved)
/// only when it is one that may travel in a header.
class ProfileCredentials final : public CredentialsProvider {
 public:
  std::string gameToken() const override;
  std::string accessToken() const override;
  std::string email() const override;
  bool storeGameToken(std::string_view loginReply) override;
};

}  // namespace petrun::game
