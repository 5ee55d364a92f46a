#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace petrun::service {

/// Power-up counts as the service stores them.
struct PowerUps {
  int64_t magnet = 0;
  int64_t snail = 0;
  int64_t shield = 0;
  bool operator==(const PowerUps&) const = default;
};

/// Something the service granted that the game has not yet paid for by its own deduction.
struct Grant {
  int64_t cents = 0;      ///< still unpaid
  int64_t grantedMs = 0;  ///< service time of the grant
  bool operator==(const Grant&) const = default;
};

/// The authoritative profile of one player. Money in hundredths of a coin, times in service ms.
struct Profile {
  int64_t id = 0;
  std::string email;
  std::optional<std::string> name;
  bool isinitialized = false;
  int64_t coinsCents = 0;
  std::vector<Grant> owed;   ///< unpaid grants, oldest first
  PowerUps inventory;
  double distance = 0;       ///< best distance the game reported, miles
  double runBestMiles = 0;   ///< longest stored live run: the most `distance` may be raised to
  int64_t lives = 0;
  int64_t lifeAnchorMs = 0;  ///< start of the regeneration period under way
  int64_t lastLivesMs = 0;   ///< last change of the lives count
  int64_t earnedCents = 0;   ///< coins credited since the life of lifeSpentMs was spent
  int64_t livesSeen = 0;     ///< the lives count the game holds: last shown to it or last taken from it
  int64_t lifeSpentMs = 0;   ///< when the game last spent a life; 0 = never (no earnings, no ranked run)
  bool liveRunOpen = false;  ///< a life was spent and no live run has been reported since
  bool operator==(const Profile&) const = default;
};

/// The pending one-time code of an e-mail address (the code itself is never stored).
struct CodeRecord {
  std::string email;
  std::string salt;
  std::string hash;  ///< sha256(salt + code)
  int64_t expiresMs = 0;
  std::string requester;       ///< the client whose request had this code mailed
  int64_t failures = 0;        ///< wrong guesses of this code by its requester
  int64_t sharedFailures = 0;  ///< wrong guesses of this code by every other client together
};

enum class TokenKind : int64_t { Access = 1, Refresh = 2, Game = 3 };

/// A live token's owner and the sign-in it belongs to (all tokens of one sign-in end together).
struct TokenOwner {
  int64_t playerId = 0;
  std::string email;
  std::string signin;
};

/// The player of a live game token, as stored when the token was looked up.
struct GamePlayer {
  Profile profile;
  double rankedDistance = 0;  ///< 0 when the player has no ranked run
};

/// A refresh token presented for rotation.
struct RefreshUse {
  int64_t playerId = 0;
  std::string signin;
  bool alreadyUsed = false;  ///< presented before
  int64_t usedMs = 0;        ///< when it was first presented; 0 when unknown or not yet
  std::string successor;     ///< the pair its first use issued, sealed with the token itself; may be empty
};

/// A fixed-window event count of one rate-limit key.
struct RateCount {
  int64_t count = 0;
  int64_t windowStartMs = 0;
  int64_t lastMs = 0;  ///< the latest counted event
};

/// The reply a change made under an idempotency key gave, kept with the key to answer a repeat.
struct StoredReply {
  std::string fingerprint;  ///< what the request asked (its route and fields), to tell a key used again for another request
  int64_t status = 0;
  std::string body;
};

/// Why a run was stored flagged: kept, never ranked.
enum class RunFlag : int64_t {
  None = 0,
  NoSpentLife = 1,    ///< a live run with no life spent since the previous live run
  OutlastedLife = 2,  ///< it lasted longer than the time since its life was spent (plus the slack)
  TooFast = 3,        ///< it covered more than the top speed allows in its duration
};

/// The name stored and shown for a flag ("no-spent-life", "outlasted-life", "too-fast"; "" for None).
const char* runFlagName(RunFlag flag);

/// A run as the game reported it.
struct RunRecord {
  int64_t playerId = 0;
  int64_t coins = 0;
  int64_t level = 0;
  double distance = 0;  ///< miles
  std::string powerups;
  double duration = 0;  ///< seconds
  std::string type;     ///< "live" or "practice"
  RunFlag flag = RunFlag::None;
  int64_t createdMs = 0;
  std::optional<std::string> runId;  ///< the game's own id of the run; absent from older games
  bool flagged() const { return flag != RunFlag::None; }
};

/// A ranked player's best: the ranking orders by distance, then earlier time, then id.
struct RankEntry {
  int64_t id = 0;
  double distance = 0;  ///< miles
  int64_t atMs = 0;
  bool operator==(const RankEntry&) const = default;
};

/// A ranked player whose standing changed: a better run, or hidden from or shown on the board.
struct BoardChange {
  RankEntry entry;
  bool hidden = false;
};

/// A flagged run with its player, for the operators' list.
struct FlaggedRun {
  int64_t id = 0;
  std::string email;
  RunRecord run;
  std::string reason;  ///< runFlagName() of its flag; empty for runs stored before reasons were kept
};

/// One admin command as the audit keeps it: who ran what, on whom, when and why.
struct AuditRecord {
  int64_t id = 0;
  int64_t atMs = 0;
  std::string actor;    ///< the operating-system user who ran it
  std::string command;  ///< "hide-player", "grant-coins", ...
  std::string target;   ///< the player's e-mail address; empty for listings
  std::string detail;   ///< what it did ("12.5 coins", "3 tokens ended", ...)
  std::string reason;   ///< the operator's --reason
};

/// One leaderboard row; rank 0 means "not ranked".
struct RankedRow {
  int64_t rank = 0;
  int64_t id = 0;
  std::optional<std::string> name;
  double distance = 0;
  int64_t coinsCents = 0;
  std::string email;
};

}  // namespace petrun::service
