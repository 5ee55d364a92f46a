#include "game/state/GameDataManager.h"

#include <stdexcept>
#include <vector>

#include "engine/services/FileIO.h"
#include "engine/services/Log.h"
#include "engine/services/Preferences.h"
#include "engine/services/Resources.h"
#include "game/state/ServerClock.h"
#include "protocol/DisplayName.h"
#include "protocol/EmailAddress.h"
#include "protocol/PlayerJson.h"
#include "protocol/TokenText.h"

namespace petrun::game {

namespace {
GameDataManagerDef bound;

engine::Log& requireLog() {
  if (!bound.log) throw std::logic_error("GameDataManager used before bind()");
  return *bound.log;
}

/// The profile as read, for the developer (the debug setting): tokens masked.
void logProfileText(std::string_view text) {
  if (bound.settings.debug) requireLog().info("playerJSON: " + protocol::maskTokensInJson(text));
}

/// Makes a file that holds tokens readable by its owner only (an earlier version wrote it for all).
void keepPrivate(const std::filesystem::path& file) {
  std::error_code ignored;
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::replace, ignored);
}

std::filesystem::path freeDamagedName(const std::filesystem::path& file) {
  std::filesystem::path candidate = file.string() + ".damaged";
  for (int n = 1; std::filesystem::exists(candidate); ++n) candidate = file.string() + ".damaged." + std::to_string(n);
  return candidate;
}
}  // namespace

engine::Event<>& GameDataManager::profileChanged() {
  static engine::Event<> event;
  return event;
}

void GameDataManager::bind(GameDataManagerDef def) {
  bound = std::move(def);
  playerAttributes.reset();
  localMagnet = localShield = localSnail = 0;
  SceneToLoad = "MainMenu";
  initiated = false;
  isGuest = isPractice = isGameplayActive = false;
  vibrationFlag = true;
  showAutoLivePopup = showAutoLoginPopup = autoKickUser = isVertionChange = false;
  onPauseFromFlag = false;
  onPauseCoin = 0;
  onPauseMiles = 0;
  livesFetchedAt.reset();
}

const Settings& GameDataManager::settings() { return bound.settings; }
engine::Log& GameDataManager::log() { return requireLog(); }

engine::Preferences& GameDataManager::preferences() {
  if (!bound.preferences) throw std::logic_error("GameDataManager used before bind()");
  return *bound.preferences;
}

std::filesystem::path GameDataManager::PlayerDataFilePath() { return bound.dataFolder / "PlayerData.JSON"; }

// ---- loading and saving ------------------------------------------------------------------------

std::string GameDataManager::loadProfileText() {
  if (std::filesystem::exists(PlayerDataFilePath())) {
    // An existing profile that cannot be read is never replaced by the default: it is the player's.
    if (auto text = engine::readTextFile(PlayerDataFilePath())) {
      keepPrivate(PlayerDataFilePath());
      return *text;
    }
    throw std::runtime_error("cannot read the profile " + PlayerDataFilePath().string());
  }
  if (!bound.resources) throw std::logic_error("GameDataManager used before bind()");
  auto defaults = bound.resources->loadText(PlayerDataResourcePath);
  if (!defaults) throw std::runtime_error("built-in resource " + PlayerDataResourcePath + " is missing");
  writeProfile(*defaults);
  return *defaults;
}

void GameDataManager::writeProfile(std::string_view text) {
  // It holds the player's tokens: readable by the player's own account only.
  engine::writeFileAtomically(PlayerDataFilePath(), text, engine::FileAccess::OwnerOnly);
}

void GameDataManager::EnsureLoaded() {
  if (playerAttributes) return;
  const std::string text = loadProfileText();
  logProfileText(text);
  try {
    // A member of the wrong form loses only itself: the sign-in and the hero choice stay.
    std::vector<std::string> defaulted;
    playerAttributes = protocol::player_json::readPlayerAttributes(text, defaulted);
    for (const std::string& problem : defaulted) {
      requireLog().error("profile file: " + problem + "; that member falls back to its default");
    }
  } catch (const protocol::PlayerJsonError& error) {
    const auto aside = freeDamagedName(PlayerDataFilePath());
    std::filesystem::rename(PlayerDataFilePath(), aside);
    keepPrivate(aside);
    requireLog().error("profile file is damaged (" + std::string(error.what()) + "), moved aside to " +
                       aside.filename().string() + "; continuing with the default profile");
    loadDefaultProfile();
  }
}

void GameDataManager::loadDefaultProfile() {
  const std::string text = loadProfileText();
  logProfileText(text);
  playerAttributes = protocol::player_json::readPlayerAttributes(text);
}

void GameDataManager::SavePlayerAttributes(std::optional<std::string> text) {
  if (!text) {
    EnsureLoaded();
    text = protocol::player_json::write(*playerAttributes);
  }
  writeProfile(*text);
}

void GameDataManager::DeletePlayerAttributes() {
  playerAttributes.reset();
  std::error_code ignored;
  std::filesystem::remove(PlayerDataFilePath(), ignored);
}

// ---- identity and tokens -----------------------------------------------------------------------

std::string GameDataManager::GetEmail() {
  EnsureLoaded();
  return playerAttributes->email.value_or("");
}

void GameDataManager::SetEmail(const std::string& email) {
  EnsureLoaded();
  playerAttributes->email = email;
  SavePlayerAttributes();
}

// ---- profile -----------------------------------------------------------------------------------

protocol::PlayerData& GameDataManager::GetPlayerData() {
  EnsureLoaded();
  if (!playerAttributes->PlayerData) playerAttributes->PlayerData.emplace();
  return *playerAttributes->PlayerData;
}

bool GameDataManager::ApplyServerProfile(std::string_view replyText) {
  EnsureLoaded();
  if (bound.settings.debug) requireLog().info("PRINT " + protocol::maskTokensInJson(replyText));
  try {
    playerAttributes->PlayerData = protocol::player_json::readPlayerData(replyText);
  } catch (const protocol::PlayerJsonError& error) {
    requireLog().error("profile reply not read, the stored profile stays: " + std::string(error.what()));
    return false;
  }
  SavePlayerAttributes();
  ServerClock::instance().SetServerTime(static_cast<double>(GetServerTime()));
  profileChanged().emit();
  return true;
}

int64_t GameDataManager::GetServerTime() { return GetPlayerData().currentTime; }
int64_t GameDataManager::GetNextLifeTime() { return GetPlayerData().nextlifetime; }

float GameDataManager::GetCoins() {
  if (isGuest || isPractice) return 0;
  return storedCoins();
}

float GameDataManager::storedCoins() { return protocol::player_json::parseFloatOrZero(GetPlayerData().coins.value_or("")); }
void GameDataManager::changeCoins(float delta) {
  GetPlayerData().coins = protocol::player_json::formatFloat(storedCoins() + delta);
}

int32_t GameDataManager::GetLives() {
  EnsureLoaded();
  return playerAttributes->PlayerData ? playerAttributes->PlayerData->lives : 0;
}

void GameDataManager::setLives(int32_t lives) { GetPlayerData().lives = lives; }

float GameDataManager::GetDistance() { return GetPlayerData().distance; }

void GameDataManager::SetDistanceIfHigher(float distance) {
  if (!(distance > GetDistance())) return;  // also refuses NaN
  GetPlayerData().distance = distance;
  SavePlayerAttributes();
}

void GameDataManager::SetSelectedPlayer(int32_t index) {
  EnsureLoaded();
  requireLog().info("selectedPlayer " + std::to_string(index));
  playerAttributes->selectedPlayer = index;
  SavePlayerAttributes();
}

void GameDataManager::ClearUser() {
  EnsureLoaded();
  playerAttributes->email = "";
  protocol::PlayerData& data = GetPlayerData();
  data.email = "";
  data.name = "";
  data.coins = "0";
  data.lives = 0;
  SavePlayerAttributes();
}

// ---- power-ups ---------------------------------------------------------------------------------

int32_t* GameDataManager::inventorySlot(std::string_view powerUp) {
  protocol::PlayerData& data = GetPlayerData();
  if (!data.inventory) data.inventory.emplace();
  if (powerUp == Magnet) return &data.inventory->magnet;
  if (powerUp == Shield) return &data.inventory->shield;
  if (powerUp == Snail) return &data.inventory->snail;
  return nullptr;
}

int32_t GameDataManager::GetInventoryCount(std::string_view powerUp) {
  const protocol::Inventory inventory = GetPlayerData().inventory.value_or(protocol::Inventory{});
  if (powerUp == Magnet) return inventory.magnet;
  if (powerUp == Shield) return inventory.shield;
  if (powerUp == Snail) return inventory.snail;
  return 0;
}

void GameDataManager::UseInventory(int32_t count, std::string_view powerUp) {
  if (int32_t* slot = inventorySlot(powerUp)) *slot -= count;
  SavePlayerAttributes();
}

int32_t* GameDataManager::runCounter(std::string_view powerUp) {
  if (powerUp == Magnet) return &localMagnet;
  if (powerUp == Shield) return &localShield;
  if (powerUp == Snail) return &localSnail;
  return nullptr;
}

int32_t GameDataManager::GetRunPowerUpCount(std::string_view powerUp) {
  const int32_t* counter = runCounter(powerUp);
  return counter ? *counter : 0;
}

void GameDataManager::AddRunPowerUp(int32_t count, std::string_view powerUp) {
  if (int32_t* counter = runCounter(powerUp)) *counter += count;
}

// ---- helpers -----------------------------------------------------------------------------------

bool GameDataManager::IsValidEmail(std::string_view text) { return protocol::containsEmailAddress(text); }
bool GameDataManager::IsValidName(std::string_view text) { return protocol::isValidName(text); }
std::string GameDataManager::FormatName(std::optional<std::string_view> text) { return protocol::formatName(text); }

}  // namespace petrun::game
