#include "game/state/GameDataManager.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <stdexcept>

#include "engine/device/Haptics.h"
#include "engine/services/FileIO.h"
#include "engine/services/Log.h"
#include "engine/services/Preferences.h"
#include "engine/services/Resources.h"
#include "game/state/PlayerJson.h"
#include "game/state/ServerClock.h"
#include "game/state/TokenMask.h"

namespace petrun::game {

namespace {
GameDataManagerDef bound;

engine::Log& requireLog() {
  if (!bound.log) throw std::logic_error("GameDataManager used before bind()");
  return *bound.log;
}

std::string lowerCased(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

/// Byte offset of the code point `count` in UTF-8 text, or npos when the text is shorter.
size_t codePointOffset(std::string_view text, size_t count) {
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (seen++ == count) return i;
  }
  return std::string_view::npos;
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
    if (auto text = engine::readTextFile(PlayerDataFilePath())) return *text;
    throw std::runtime_error("cannot read the profile " + PlayerDataFilePath().string());
  }
  if (!bound.resources) throw std::logic_error("GameDataManager used before bind()");
  auto defaults = bound.resources->loadText(PlayerDataResourcePath);
  if (!defaults) throw std::runtime_error("built-in resource " + PlayerDataResourcePath + " is missing");
  engine::writeFileAtomically(PlayerDataFilePath(), *defaults);
  return *defaults;
}

void GameDataManager::EnsureLoaded() {
  if (playerAttributes) return;
  const std::string text = loadProfileText();
  requireLog().info("playerJSON: " + maskTokensInJson(text));
  try {
    playerAttributes = player_json::readPlayerAttributes(text);
  } catch (const PlayerJsonError& error) {
    const auto aside = freeDamagedName(PlayerDataFilePath());
    std::filesystem::rename(PlayerDataFilePath(), aside);
    requireLog().error("profile file is damaged (" + std::string(error.what()) + "), moved aside to " +
                       aside.filename().string() + "; continuing with the default profile");
    loadDefaultProfile();
  }
}

void GameDataManager::loadDefaultProfile() {
  const std::string text = loadProfileText();
  requireLog().info("playerJSON: " + maskTokensInJson(text));
  playerAttributes = player_json::readPlayerAttributes(text);
}

void GameDataManager::SavePlayerAttributes(std::optional<std::string> text) {
  if (!text) {
    EnsureLoaded();
    text = player_json::write(*playerAttributes);
  }
  engine::writeFileAtomically(PlayerDataFilePath(), *text);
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

std::string GameDataManager::GetAuthToken() {
  EnsureLoaded();
  return playerAttributes->AuthToken.value_or("");
}

void GameDataManager::SetAuthTokenFromLogin(std::string_view replyText) {
  EnsureLoaded();
  const auto reply = nlohmann::json::parse(replyText, nullptr, false);
  const auto token = reply.is_object() ? reply.find("auth_token") : reply.end();
  if (token != reply.end() && token->is_string()) {
    playerAttributes->AuthToken = token->get<std::string>();
  } else {
    playerAttributes->AuthToken.reset();
  }
  SavePlayerAttributes();
}

// ---- profile -----------------------------------------------------------------------------------

PlayerData& GameDataManager::GetPlayerData() {
  EnsureLoaded();
  if (!playerAttributes->PlayerData) playerAttributes->PlayerData.emplace();
  return *playerAttributes->PlayerData;
}

void GameDataManager::ApplyServerProfile(std::string_view replyText) {
  EnsureLoaded();
  requireLog().info("PRINT " + std::string(replyText));
  try {
    playerAttributes->PlayerData = player_json::readPlayerData(replyText);
  } catch (const PlayerJsonError& error) {
    requireLog().error("profile reply not read, the stored profile stays: " + std::string(error.what()));
    return;
  }
  SavePlayerAttributes();
  ServerClock::instance().SetServerTime(static_cast<double>(GetServerTime()));
  profileChanged().emit();
}

int64_t GameDataManager::GetServerTime() { return GetPlayerData().currentTime; }
int64_t GameDataManager::GetNextLifeTime() { return GetPlayerData().nextlifetime; }

float GameDataManager::GetCoins() {
  if (isGuest || isPractice) return 0;
  return player_json::parseFloatOrZero(GetPlayerData().coins.value_or(""));
}

void GameDataManager::setCoins(float coins) { GetPlayerData().coins = player_json::formatFloat(coins); }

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
  PlayerData& data = GetPlayerData();
  data.email = "";
  data.name = "";
  data.coins = "0";
  data.lives = 0;
  SavePlayerAttributes();
}

// ---- power-ups ---------------------------------------------------------------------------------

int32_t* GameDataManager::inventorySlot(std::string_view powerUp) {
  PlayerData& data = GetPlayerData();
  if (!data.inventory) data.inventory.emplace();
  if (powerUp == Magnet) return &data.inventory->magnet;
  if (powerUp == Shield) return &data.inventory->shield;
  if (powerUp == Snail) return &data.inventory->snail;
  return nullptr;
}

int32_t GameDataManager::GetInventoryCount(std::string_view powerUp) {
  const Inventory inventory = GetPlayerData().inventory.value_or(Inventory{});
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

bool GameDataManager::IsValidEmail(std::string_view text) {
  static const std::regex address("([a-zA-Z0-9_-]{1,25})[@]([a-zA-Z0-9_-]{2,25})[.]([a-zA-Z0-9]{2,15})");
  return std::regex_search(lowerCased(text), address);
}

bool GameDataManager::IsValidName(std::string_view text) {
  static const std::regex name("^[A-Za-z0-9 _-]+$");
  return std::regex_match(lowerCased(text), name);
}

std::string GameDataManager::FormatName(std::optional<std::string_view> text) {
  if (!text || text->empty()) return "";
  std::string formatted(*text);
  formatted[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(formatted[0])));
  constexpr size_t kShownCharacters = 18;
  if (codePointOffset(formatted, kShownCharacters - 1) == std::string::npos) return formatted;
  const size_t cut = codePointOffset(formatted, kShownCharacters);
  return formatted.substr(0, cut) + "...";
}

void GameDataManager::playHaptic(std::string_view kind) {
  if (preferences().getInt(vibrationKey) != 0 || !bound.haptics) return;
  if (kind == "MEDIUM") bound.haptics->impact(engine::HapticImpact::Medium);
  else if (kind == "HARD") bound.haptics->impact(engine::HapticImpact::Heavy);
  else if (kind == "LIGHT") bound.haptics->impact(engine::HapticImpact::Light);
}

}  // namespace petrun::game
