#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "game/state/RequestCallbacks.h"
#include "game/state/Settings.h"
#include "protocol/PlayerAttributes.h"

namespace petrun::engine {
class Log;
class Preferences;
class Resources;
}  // namespace petrun::engine

namespace petrun::game {

/// What the game data manager works with: where the profile lives and the app's services.
struct GameDataManagerDef {
  std::filesystem::path dataFolder;                ///< the profile file is dataFolder/"PlayerData.JSON"
  const engine::Resources* resources = nullptr;    ///< holds the default profile "Data/PlayerData"
  engine::Log* log = nullptr;
  engine::Preferences* preferences = nullptr;      ///< sound, vibration, notification and version keys
  Settings settings;
};

/// The state shared by all scenes for the whole app run: the player's profile, the flags that
/// carry decisions from one scene to the next, preference keys and per-run power-up counters.
///
/// Responsible for the local profile: loading it on first use (the built-in default on a first
/// start, written out at once; a member of the wrong form falls back to its default, the rest is
/// kept; a file that is no JSON object is moved aside), writing the whole file after every change
/// (owner-only: it holds the tokens, which only the Session reads and changes), the getters and
/// setters the scenes use. Main thread only. `bind` must be called before any operation;
/// it also resets every field to its initial value (tests call it in their fixtures).
class GameDataManager {
 public:
  GameDataManager() = delete;

  static void bind(GameDataManagerDef def);
  static const Settings& settings();
  static engine::Log& log();
  static engine::Preferences& preferences();

  // Preference keys and names.
  static inline const std::string soundTogglePrefKey = "SoundTogglePrefKey5";
  static inline const std::string notificationKey = "notificationKey";
  static inline const std::string vibrationKey = "vibrationKey";
  static inline const std::string version = "version";
  static inline const std::string Snail = "snail";
  static inline const std::string Magnet = "magnet";
  static inline const std::string Shield = "shield";
  static inline const std::string Coins = "coins";
  static inline const std::string Distance = "distance";
  static inline const std::string PlayerDataResourcePath = "Data/PlayerData";
  static std::filesystem::path PlayerDataFilePath();

  // Shared state (initial values restored by bind).
  static inline std::optional<protocol::PlayerAttributes> playerAttributes;
  static inline int32_t localMagnet = 0, localShield = 0, localSnail = 0;
  static inline std::string SceneToLoad = "MainMenu";
  static inline bool initiated = false;
  static inline bool isGuest = false;
  static inline bool isPractice = false;
  static inline bool isGameplayActive = false;
  static inline bool vibrationFlag = true;
  static inline bool showAutoLivePopup = false;
  static inline bool showAutoLoginPopup = false;
  static inline bool autoKickUser = false;
  static inline bool isVertionChange = false;
  static inline bool onPauseFromFlag = false;
  static inline int32_t onPauseCoin = 0;
  static inline float onPauseMiles = 0;
  /// When the lives display last asked for the profile because the next life was due (the
  /// engine's real clock, seconds); none yet. Shared by the displays of every scene.
  static inline std::optional<double> livesFetchedAt;

  /// Raised after the profile's shown values may have changed (a fetched or applied profile).
  /// Menu and HUD displays connect to it and refresh themselves; main thread only.
  static engine::Event<>& profileChanged();

  // Local profile.
  static void EnsureLoaded();
  static void SavePlayerAttributes(std::optional<std::string> text = std::nullopt);
  static void DeletePlayerAttributes();
  static std::string GetEmail();
  static void SetEmail(const std::string& email);
  static protocol::PlayerData& GetPlayerData();
  /// Replaces PlayerData with the profile of a reply; false, with the stored profile kept, when
  /// the text is not a profile.
  static bool ApplyServerProfile(std::string_view replyText);
  static int64_t GetServerTime();
  static int64_t GetNextLifeTime();
  static float GetCoins();
  static int32_t GetLives();
  static float GetDistance();
  static void SetDistanceIfHigher(float distance);
  static void SetSelectedPlayer(int32_t index);
  static void ClearUser();
  static int32_t GetInventoryCount(std::string_view powerUp);
  static void UseInventory(int32_t count, std::string_view powerUp);
  static int32_t GetRunPowerUpCount(std::string_view powerUp);
  static void AddRunPowerUp(int32_t count, std::string_view powerUp);

  // Helpers.
  static bool IsValidEmail(std::string_view text);
  static bool IsValidName(std::string_view text);
  static std::string FormatName(std::optional<std::string_view> text);
  static std::string GetPlatform() { return "android"; }

 private:
  friend class ProfileSync;  // the remote operations change the profile through the private setters
  /// The stored balance, whatever the practice and guest flags say.
  static float storedCoins();
  /// Adds delta to the stored balance (not saved).
  static void changeCoins(float delta);
  static void setLives(int32_t lives);
  static int32_t* inventorySlot(std::string_view powerUp);
  static int32_t* runCounter(std::string_view powerUp);
  static std::string loadProfileText();
  /// Writes the profile file, owner-only.
  static void writeProfile(std::string_view text);
  static void loadDefaultProfile();
};

}  // namespace petrun::game
