/*
 * Answers questions about the player's credentials from the profile that GameDataManager holds,
 * and puts a new game token there after checking it.
 */
#include "game/net/ProfileCredentials.h"

#include "game/state/GameDataManager.h"
#include "protocol/PlayerJson.h"
#include "protocol/TokenText.h"

namespace petrun::game {

std::string ProfileCredentials::gameToken() const { return GameDataManager::GetAuthToken(); }

std::string ProfileCredentials::accessToken() const {
  // The profile must be loaded before playerAttributes is dereferenced.
  GameDataManager::EnsureLoaded();
  const auto& authData = GameDataManager::playerAttributes->authData;
  return authData && authData->access_token ? *authData->access_token : "";
}

std::string ProfileCredentials::email() const { return GameDataManager::GetEmail(); }

bool ProfileCredentials::storeGameToken(std::string_view loginReply) {
  std::optional<std::string> token;
  try {
    token = protocol::player_json::readAuthToken(loginReply);
  } catch (const protocol::PlayerJsonError&) {
    return false;
  }
  // The token is read here just for the check; on false the stored token has not been touched.
  if (!token || !protocol::isValidToken(*token)) return false;
  GameDataManager::SetAuthTokenFromLogin(loginReply);
  return true;
}

}  // namespace petrun::game
