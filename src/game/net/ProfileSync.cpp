
#include <algorithm>
#include <optional>

#include "engine/services/Log.h"
#include "game/net/ProfileSync.h"

#include "game/net/WebServiceManager.h"
#include "game/state/GameDataManager.h"
#include "protocol/PlayerJson.h"
#include "protocol/TokenText.h"

namespace petrun::game {

namespace {

constexpr const char* kUpdatePlayerData = "profile/updatePlayerData";
constexpr const char* kAddPlayerCoins = "profile/addPlayerCoins";

/// Sends with the busy indicator on. Without a pipeline the request cannot be made: onFail runs.
void request(std::string base, std::string path, RequestMethod method, RequestParameters parameters,
             OnSuccess onSuccess, OnFail onFail, std::string bearerToken = "") {
  WebServiceManager* web = WebServiceManager::instance();
  if (web == nullptr) {
    GameDataManager::log().error("no web service manager for " + path);
    if (onFail) onFail("notDone");
    return;
  }
  web->APIRequest(std::move(base), std::move(path), method, std::move(parameters), std::move(onSuccess),
                  std::move(onFail), true, std::move(bearerToken));
}

void post(std::string path, RequestParameters parameters, OnSuccess onSuccess, OnFail onFail) {
  request("GS", std::move(path), RequestMethod::Post, std::move(parameters), std::move(onSuccess), std::move(onFail));
}

std::string inventoryText(const protocol::Inventory& inventory) { return protocol::player_json::write(inventory); }
std::string inventoryText() { return inventoryText(GameDataManager::GetPlayerData().inventory.value_or(protocol::Inventory{})); }

std::string coinsText() { return GameDataManager::GetPlayerData().coins.value_or("0"); }

void logCoinRollback(float coins) { GameDataManager::log().info("coinToSave -= " + protocol::player_json::formatFloat(coins)); }

/// Calls onFail(text), then the local rollback, then tells the displays that the profile changed
/// back; one failure callback.
OnFail failThenUndo(OnFail onFail, std::function<void()> undo) {
  return [onFail = std::move(onFail), undo = std::move(undo)](const std::string& text) {
    if (onFail) onFail(text);
    undo();
    GameDataManager::profileChanged().emit();
  };
}

protocol::ApiResult apiResultOf(const std::string& body) {
  if (body.empty()) return {};
  try {
    return protocol::player_json::readApiResult(body);
  } catch (const protocol::PlayerJsonError&) {
    return {};  // an error page that is not JSON carries no error code
  }
}

/// The new tokens of a refresh reply, or nullopt when it lacks one or carries one that could
/// not be sent.
std::optional<protocol::AuthData> refreshedTokens(const std::string& body) {
  try {
    std::optional<protocol::AuthData> tokens = protocol::player_json::readPlayerAttributes(body).authData;
    if (tokens && protocol::areUsableTokens(*tokens)) return tokens;
  } catch (const protocol::PlayerJsonError&) {
  }
  return std::nullopt;
}

}  // namespace

void ProfileSync::CheckSession(std::function<void()> onSessionValid, std::function<void(bool outdated)> userKick) {
  if (GameDataManager::GetEmail().empty()) return;
  const auto valid = [onSessionValid] {
    if (onSessionValid) onSessionValid();
  };
  const auto kick = [userKick](bool outdated) {
    if (userKick) userKick(outdated);
  };
  // A player who signed out while the request ran is not kicked or confirmed afterwards.
  const auto onRefreshed = [valid, kick](const std::string& body, int64_t status) {
    if (GameDataManager::GetEmail().empty()) return;
    if (status != 200) return kick(false);
    const std::optional<protocol::AuthData> tokens = refreshedTokens(body);
    if (!tokens) {
      // Neither confirmed nor refused: the stored tokens stay for the next check.
      GameDataManager::log().error("token refresh reply carries no usable tokens; the stored tokens stay");
      return;
    }
    GameDataManager::playerAttributes->authData = tokens;
    GameDataManager::SavePlayerAttributes();
    valid();
  };
  const auto onChecked = [valid, kick, onRefreshed](const std::string& body, int64_t status) {
    if (GameDataManager::GetEmail().empty()) return;
    if (status == 200) return valid();
    if (apiResultOf(body).error == "ERR_OLDVERSION") return kick(true);
    const auto& authData = GameDataManager::playerAttributes->authData;
    const std::string refreshToken = authData && authData->refresh_token ? *authData->refresh_token : "";
    request("Auth", "refresh", RequestMethod::Post, {{"refresh_token", refreshToken}}, onRefreshed, nullptr);
  };
  const auto& authData = GameDataManager::playerAttributes->authData;
  const std::string accessToken = authData && authData->access_token ? *authData->access_token : "";
  request("Auth", "check", RequestMethod::Post,
          {{"platform", GameDataManager::GetPlatform()}, {"version", GameDataManager::settings().appVersion}}, onChecked, nullptr, accessToken);
}

void ProfileSync::FetchPlayerData(std::function<void()> callback, OnFail onFail) {
  request("GS", "profile/getPlayerData", RequestMethod::Get, {},
          [callback, onFail](const std::string& body, int64_t status) {
            if (body == "Invalid Token") return;
            if (status != 200 || !GameDataManager::ApplyServerProfile(body)) {
              GameDataManager::log().error("profile fetch answered " + std::to_string(status) +
                                           " without a profile; the stored profile stays");
              const std::string code = apiResultOf(body).error;
              if (onFail) onFail(code.empty() ? "notDone" : code);
              return;
            }
            if (callback) callback();
            GameDataManager::profileChanged().emit();
          },
          onFail);
}

void ProfileSync::AddCoins(float coins, OnSuccess onSuccess, OnFail onFail) {
  GameDataManager::changeCoins(coins);
  GameDataManager::SavePlayerAttributes();
  post(kUpdatePlayerData, {{"coins", coinsText()}}, std::move(onSuccess), failThenUndo(std::move(onFail), [coins] {
         logCoinRollback(coins);
         GameDataManager::changeCoins(-coins);
         GameDataManager::SavePlayerAttributes();
       }));
}

void ProfileSync::SaveRunCoins(float coins, OnSuccess onSuccess, OnFail onFail, float distance) {
  GameDataManager::changeCoins(coins);
  GameDataManager::SavePlayerAttributes();
  if (distance > GameDataManager::GetDistance()) {
    post(kUpdatePlayerData, {{"distance", distance}, {"inventory", inventoryText()}}, onSuccess, std::move(onFail));
  }
  post(kAddPlayerCoins, {{"coins", coins}, {"inventory", inventoryText()}}, std::move(onSuccess), nullptr);
}

void ProfileSync::AddCoinsAndLives(float coins, OnSuccess onSuccess, OnFail onFail, int32_t lives) {
  GameDataManager::changeCoins(coins);
  GameDataManager::setLives(GameDataManager::GetLives() + lives);
  GameDataManager::SavePlayerAttributes();
  post(kUpdatePlayerData, {{"coins", coinsText()}, {"lives", int64_t{GameDataManager::GetLives()}}}, std::move(onSuccess),
       failThenUndo(std::move(onFail), [coins, lives] {
         logCoinRollback(coins);
         GameDataManager::changeCoins(-coins);
         GameDataManager::setLives(GameDataManager::GetLives() - lives);
         GameDataManager::SavePlayerAttributes();
       }));
}

void ProfileSync::SaveRunResult(float coins, float distance, OnSuccess onSuccess, OnFail onFail) {
  GameDataManager::changeCoins(coins);
  GameDataManager::setLives(std::max(0, GameDataManager::GetLives()));
  GameDataManager::SavePlayerAttributes();
  RequestParameters parameters{{"lives", int64_t{GameDataManager::GetLives()}}};
  if (distance > GameDataManager::GetDistance()) parameters.emplace_back("distance", distance);
  parameters.emplace_back("inventory", inventoryText());
  post(kUpdatePlayerData, std::move(parameters), onSuccess, failThenUndo(std::move(onFail), [coins] {
         logCoinRollback(coins);
         GameDataManager::changeCoins(-coins);
         GameDataManager::setLives(std::max(0, GameDataManager::GetLives()));
         GameDataManager::SavePlayerAttributes();
       }));
  post(kAddPlayerCoins, {{"coins", coins}}, std::move(onSuccess), nullptr);
}

void ProfileSync::AddLives(int32_t lives, OnSuccess onSuccess, OnFail onFail) {
  const int32_t before = GameDataManager::GetLives();
  GameDataManager::setLives(std::max(0, before + lives));
  GameDataManager::SavePlayerAttributes();
  // The rollback undoes the change actually made: spending a life at 0 changed nothing.
  const int32_t applied = GameDataManager::GetLives() - before;
  post(kUpdatePlayerData, {{"lives", int64_t{GameDataManager::GetLives()}}}, std::move(onSuccess),
       failThenUndo(std::move(onFail), [applied] {
         GameDataManager::setLives(std::max(0, GameDataManager::GetLives() - applied));
         GameDataManager::SavePlayerAttributes();
       }));
}

void ProfileSync::BuyPowerUp(int32_t count, const std::string& powerUp, OnSuccess onSuccess, OnFail onFail) {
  protocol::Inventory bought = GameDataManager::GetPlayerData().inventory.value_or(protocol::Inventory{});
  if (powerUp == GameDataManager::Magnet) bought.magnet += count;
  if (powerUp == GameDataManager::Shield) bought.shield += count;
  if (powerUp == GameDataManager::Snail) bought.snail += count;
  const auto onReply = [count, powerUp, onSuccess](const std::string& body, int64_t status) {
    const protocol::Inventory owned = GameDataManager::GetPlayerData().inventory.value_or(protocol::Inventory{});
    GameDataManager::log().error("value = " + std::to_string(count));
    GameDataManager::log().error("playerAttributes.PlayerData.inventory.magnet = " + std::to_string(owned.magnet));
    GameDataManager::log().error("playerAttributes.PlayerData.inventory.shield = " + std::to_string(owned.shield));
    GameDataManager::log().error("playerAttributes.PlayerData.inventory.snail = " + std::to_string(owned.snail));
    // Only a granted update changes the local inventory; a refused one leaves it as the service holds it.
    if (status == 200) {
      if (int32_t* slot = GameDataManager::inventorySlot(powerUp)) *slot += count;
      GameDataManager::SavePlayerAttributes();
    }
    if (onSuccess) onSuccess(body, status);
  };
  post(kUpdatePlayerData, {{"inventory", inventoryText(bought)}}, onReply, std::move(onFail));
}

}  // namespace petrun::game
