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
  int64_t failures = 0;       ///< wrong guesses of this code, from every client
  int64_t lastFailureMs = 0;  ///< the latest wrong guess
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
  bool alreadyUsed = false;  ///< presented before: the sign-in is compromised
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

/// A run as the game reported it.
struct RunRecord {
  int64_t playerId = 0;
  int64_t coins = 0;
  int64_t level = 0;
  double distance = 0;  ///< miles
  std::string powerups;
  double duration = 0;  ///< seconds
  std::string type;     ///< "live" or "practice"
  bool flagged = false; ///< not backed by a spent life, or impossible for its duration: kept, never ranked
  int64_t createdMs = 0;
  std::optional<std::string> runId;  ///< the game's own id of the run; absent from older games
};

/// A ranked player's best: the ranking orders by distance, then earlier time, then id.
struct RankEntry {
  int64_t id = 0;
  double distance = 0;  ///< miles
  int64_t atMs = 0;
  bool operator==(const RankEntry&) const = default;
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
