
#include <algorithm>

#include "engine/services/Log.h"
#include "game/net/ProfileSync.h"

#include "game/net/WebServiceManager.h"
#include "game/state/GameDataManager.h"
#include "protocol/PlayerJson.h"

namespace petrun::game {

namespace {

constexpr const char* kUpdatePlayerData = "profile/updatePlayerData";
constexpr const char* kAddPlayerCoins = "profile/addPlayerCoins";

/// Sends a game request with the busy indicator on. Without a pipeline the request cannot be
/// made: onFail runs.
void request(std::string base, std::string path, RequestMethod method, RequestParameters parameters,
             OnSuccess onSuccess, OnFail onFail) {
  WebServiceManager* web = WebServiceManager::instance();
  if (web == nullptr) {
    GameDataManager::log().error("no web service manager for " + path);
    if (onFail) onFail("notDone");
    return;
  }
  web->APIRequest(std::move(base), std::move(path), method, std::move(parameters), std::move(onSuccess),
                  std::move(onFail), RequestOptions::carrying(Auth::Game));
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

}  // namespace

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
