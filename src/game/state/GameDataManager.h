#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/services/FileIO.h"
#include "game/state/ProgressJournal.h"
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
  std::filesystem::path dataFolder;                ///< the profile is dataFolder/"PlayerData.JSON", the journal dataFolder/"Journal.JSON"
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
/// setters the scenes use; for the journal of changes the service has not acknowledged yet; and
/// for what the menus and the HUD show: the service's last profile with the signed-in player's
/// waiting changes applied (`ShownPlayerData`; `GetCoins`, `GetLives`, `GetInventoryCount` and
/// `GetDistance` read it). A data folder that cannot be written (full, read-only) never stops
/// the game: the profile and the journal go on in memory and `storageFailed` is raised once.
/// Main thread only. `bind` must be called before any operation; it also resets every field to
/// its initial value (tests call it in their fixtures).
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
  /// When the lives display last asked for the profile because the next life was due (the
  /// engine's real clock, seconds); none yet. Shared by the displays of every scene.
  static inline std::optional<double> livesFetchedAt;

  /// Raised after the profile's shown values may have changed (a fetched or applied profile).
  /// Menu and HUD displays connect to it and refresh themselves; main thread only.
  static engine::Event<>& profileChanged();
  /// Raised once, at the first profile or journal write that failed (a full or read-only data
  /// folder); `storageNoticeDue` stays true until `storageNoticeShown` says the player was told.
  static engine::Event<>& storageFailed();
  static bool storageNoticeDue();
  static void storageNoticeShown();

  /// The changes of the player that the service has not acknowledged yet.
  static ProgressJournal& journal();
  /// Counts acknowledged changes whose profile replaced the stored one: a profile fetched before
  /// the latest of them is older than the stored one.
  static uint64_t acknowledgedChanges();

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
  /// The profile the service sent with its acknowledgement of a change, applied in its place.
  static bool ApplyAcknowledgedProfile(std::string_view replyText);
  /// The service's last profile with the signed-in player's waiting changes applied.
  static protocol::PlayerData ShownPlayerData();
  static int64_t GetServerTime();
  static int64_t GetNextLifeTime();
  static float GetCoins();
  static int32_t GetLives();
  static float GetDistance();
  static void SetSelectedPlayer(int32_t index);
  static void ClearUser();
  static int32_t GetInventoryCount(std::string_view powerUp);
  static int32_t GetRunPowerUpCount(std::string_view powerUp);
  static void AddRunPowerUp(int32_t count, std::string_view powerUp);

  // Helpers.
  static bool IsValidEmail(std::string_view text);
  static bool IsValidName(std::string_view text);
  static std::string FormatName(std::optional<std::string_view> text);
  static std::string GetPlatform() { return "android"; }

 private:
  static int32_t* runCounter(std::string_view powerUp);
  static std::string loadProfileText();
  /// Writes the profile file, owner-only.
  static void writeProfile(std::string_view text);
  static void loadDefaultProfile();
  /// Writes a whole file of the data folder; a failure is told once and the game goes on.
  static void writeDataFile(const std::filesystem::path& file, std::string_view text,
                            engine::FileAccess access = engine::FileAccess::Default);
  static void noteStorageFailure(const std::string& why);
};

}  // namespace petrun::game
