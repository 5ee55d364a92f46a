/*
 * Holds the player's profile in memory, backed by a file in the data folder. `bind()` must come
 * first, as it supplies the services and clears the state; the profile itself is read on first use
 * by `EnsureLoaded()`. Server replies replace the stored player data, are saved and then announced
 * through `profileChanged()`. Values for display come from `ShownPlayerData()`, which adds the
 * journal's pending changes for a signed-in player. A failed write is reported and play goes on
 * from memory.
 */
#include "game/state/GameDataManager.h"

#include <memory>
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
// Stays null when `bind()` gets an empty data folder, and `journal()` then throws.
std::unique_ptr<ProgressJournal> boundJournal;
// Set by the first failed write and cleared by `bind()` alone; a later successful write does not
// reset it.
bool storageFailing = false;
bool storageNoticeGiven = false;
// Counts the calls of `ApplyAcknowledgedProfile()` since `bind()`.
uint64_t acknowledged = 0;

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
  // Taking the error in a code keeps a refused change from throwing, so loading goes on.
  std::error_code ignored;
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::replace, ignored);
}

// Tries "PlayerData.JSON.damaged", then ".damaged.1", ".damaged.2" and so on, so a copy set aside
// earlier is not overwritten.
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

engine::Event<>& GameDataManager::storageFailed() {
  static engine::Event<> event;
  return event;
}

// Stays true from the first failure until `storageNoticeShown()`, so a screen created after the
// event was sent can still learn of it.
bool GameDataManager::storageNoticeDue() { return storageFailing && !storageNoticeGiven; }
void GameDataManager::storageNoticeShown() { storageNoticeGiven = true; }

// Logs each failure but sends the event once per `bind()`. The flag is set before the event, so
// listeners already find the notice due, and a write that fails inside a listener sends no second
// event. The log is optional here, so that reporting a failure does not itself throw.
void GameDataManager::noteStorageFailure(const std::string& why) {
  if (bound.log) bound.log->error("the data folder cannot be written (" + why + "); progress goes on in memory");
  if (storageFailing) return;
  storageFailing = true;
  storageFailed().emit();
}

// Exceptions from the write end here, so callers carry on and learn of a failure only through the
// storage state.
void GameDataManager::writeDataFile(const std::filesystem::path& file, std::string_view text,
                                    engine::FileAccess access) {
  try {
    engine::writeFileAtomically(file, text, access);
  } catch (const std::exception& error) {
    noteStorageFailure(error.what());
  }
}

ProgressJournal& GameDataManager::journal() {
  if (!boundJournal) throw std::logic_error("GameDataManager used before bind()");
  return *boundJournal;
}

uint64_t GameDataManager::acknowledgedChanges() { return acknowledged; }

// Returns the shared state to that of a fresh start, so it can be called again. Listeners of the
// two events are kept, since those are function statics.
void GameDataManager::bind(GameDataManagerDef def) {
  bound = std::move(def);
  // Cleared before the journal is built, so a failure reported during its construction is not
  // wiped out.
  storageFailing = storageNoticeGiven = false;
  acknowledged = 0;
  boundJournal.reset();
  if (!bound.dataFolder.empty()) {
    boundJournal = std::make_unique<ProgressJournal>(bound.dataFolder / "Journal.JSON", bound.log,
                                                     [](const std::string& why) { noteStorageFailure(why); });
  }
  playerAttributes.reset();
  localMagnet = localShield = localSnail = 0;
  SceneToLoad = "MainMenu";
  initiated = false;
  isGuest = isPractice = isGameplayActive = false;
  vibrationFlag = true;
  showAutoLivePopup = showAutoLoginPopup = autoKickUser = isVertionChange = false;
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
  // Stores the default so that the next start finds a file. If the write fails, the text is still
  // returned and the game can run on it.
  writeProfile(*defaults);
  return *defaults;
}

void GameDataManager::writeProfile(std::string_view text) {
  // It holds the player's tokens: readable by the player's own account only.
  writeDataFile(PlayerDataFilePath(), text, engine::FileAccess::OwnerOnly);
}

// Does nothing once a profile is in memory. A file that exists but can't be read makes it throw,
// while one that can be read but not parsed is renamed and replaced by the default.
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
    std::error_code unmoved;  // a read-only folder keeps the damaged file where it is
    std::filesystem::rename(PlayerDataFilePath(), aside, unmoved);
    if (!unmoved) keepPrivate(aside);
    requireLog().error("profile file is damaged (" + std::string(error.what()) + "), moved aside to " +
                       aside.filename().string() + "; continuing with the default profile");
    // This has to follow the rename: `loadProfileText()` turns to the built-in default only when
    // no file is at the profile path.
    loadDefaultProfile();
  }
}

void GameDataManager::loadDefaultProfile() {
  const std::string text = loadProfileText();
  logProfileText(text);
  playerAttributes = protocol::player_json::readPlayerAttributes(text);
}

// Without a text, the profile in memory is written. A given text goes to the file as it is and
// does not change the profile in memory.
void GameDataManager::SavePlayerAttributes(std::optional<std::string> text) {
  if (!text) {
    EnsureLoaded();
    text = protocol::player_json::write(*playerAttributes);
  }
  writeProfile(*text);
}

// Forgets both copies, so the next access starts again from the built-in default. A file that is
// already gone is no error.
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
  // This address also selects whose pending journal changes `ShownPlayerData()` adds.
  playerAttributes->email = email;
  SavePlayerAttributes();
}

// ---- profile -----------------------------------------------------------------------------------

protocol::PlayerData& GameDataManager::GetPlayerData() {
  EnsureLoaded();
  // Missing player data is created in memory without being saved. The returned reference points
  // into the loaded profile and must not be kept across `DeletePlayerAttributes()` or `bind()`.
  if (!playerAttributes->PlayerData) playerAttributes->PlayerData.emplace();
  return *playerAttributes->PlayerData;
}

bool GameDataManager::ApplyServerProfile(std::string_view replyText) {
  EnsureLoaded();
  if (bound.settings.debug) requireLog().info("PRINT " + protocol::maskTokensInJson(replyText));
  try {
    // A parse error leaves before the assignment, so the old data stays whole. Only this part is
    // replaced; the sign-in address and the selected hero are kept.
    playerAttributes->PlayerData = protocol::player_json::readPlayerData(replyText);
  } catch (const protocol::PlayerJsonError& error) {
    requireLog().error("profile reply not read, the stored profile stays: " + std::string(error.what()));
    return false;
  }
  SavePlayerAttributes();
  // The clock takes its time from the data just stored and is set before the event, so listeners
  // see the new profile and the new time together.
  ServerClock::instance().SetServerTime(static_cast<double>(GetServerTime()));
  profileChanged().emit();
  return true;
}

bool GameDataManager::ApplyAcknowledgedProfile(std::string_view replyText) {
  // Counted before the reply is read, so an unreadable reply still counts and listeners of
  // `profileChanged()` already see the new number.
  ++acknowledged;
  return ApplyServerProfile(replyText);
}

protocol::PlayerData GameDataManager::ShownPlayerData() {
  if (isGuest) return GetPlayerData();
  // The result is a separate value, so changing it does not alter the stored profile.
  return withPending(GetPlayerData(), journal().pendingFor(GetEmail()));
}

int64_t GameDataManager::GetServerTime() { return GetPlayerData().currentTime; }
int64_t GameDataManager::GetNextLifeTime() { return GetPlayerData().nextlifetime; }

float GameDataManager::GetCoins() {
  if (isGuest || isPractice) return 0;
  return protocol::player_json::parseFloatOrZero(ShownPlayerData().coins.value_or(""));
}

int32_t GameDataManager::GetLives() {
  EnsureLoaded();
  // The check comes first because `ShownPlayerData()` would create missing player data.
  return playerAttributes->PlayerData ? ShownPlayerData().lives : 0;
}

float GameDataManager::GetDistance() { return ShownPlayerData().distance; }

void GameDataManager::SetSelectedPlayer(int32_t index) {
  EnsureLoaded();
  requireLog().info("selectedPlayer " + std::to_string(index));
  playerAttributes->selectedPlayer = index;
  SavePlayerAttributes();
}

// Blanks both copies of the address along with name, coins and lives, then saves once. Other
// members, such as the selected hero and the inventory, stay.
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

int32_t GameDataManager::GetInventoryCount(std::string_view powerUp) {
  // A profile without an inventory counts as a default one, and an unknown power-up name gives 0.
  const protocol::Inventory inventory = ShownPlayerData().inventory.value_or(protocol::Inventory{});
  if (powerUp == Magnet) return inventory.magnet;
  if (powerUp == Shield) return inventory.shield;
  if (powerUp == Snail) return inventory.snail;
  return 0;
}

// The one place that maps names to run counters, which are kept apart from the inventory. An
// unknown name gives null, so reading returns 0 and adding does nothing.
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
