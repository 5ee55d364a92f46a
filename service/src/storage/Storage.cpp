/*
 * Runs the service's SQL inside a caller's transaction and manages the connections those
 * transactions run on. StorageSession methods build a statement, bind its parameters and copy rows
 * into records by column position, so each SELECT list and its reader must change together.
 * Storage migrates the schema on its first connection, then lends connections through Lease, which
 * returns a healthy one to the pool and gives up the slot of a discarded one. On an engine with
 * one writer, write transactions go to GroupCommit, while other work holds the shared side of a
 * Gate that the restarting checkpoint closes briefly. A separate thread makes the copying
 * checkpoints until the destructor stops it.
 */
#include "storage/Storage.h"

#include <chrono>

#include "storage/Migrations.h"

namespace petrun::service {

namespace {
// The order here is the index order in readProfile, so a new column goes at the end and gets its
// own line there. The text is also scanned character by character below: columns must be separated
// by one comma and one space, with no other spaces or commas.
constexpr const char* kProfileColumns =
    "id, email, name, isinitialized, coins_cents, magnet, snail, shield, "
    "distance, lives, life_anchor_ms, last_lives_ms, lives_seen, earned_cents, life_spent_ms, live_run_open, "
    "run_best_miles";

/// kProfileColumns of the players table named `p` in a join.
const std::string& joinedProfileColumns() {
  // Each space becomes " p.", which turns "id, email" into "p.id, p.email". The prefix is needed
  // because the joined tables have an id too. The string is built on the first call and shared
  // afterwards.
  static const std::string kJoined = [] {
    std::string out = "p.";
    for (const char* c = kProfileColumns; *c; ++c) out += *c == ' ' ? std::string(" p.") : std::string(1, *c);
    return out;
  }();
  return kJoined;
}
// One more than the number of commas, worked out at compile time, so columns that gamePlayer
// selects after the profile move along when the list grows.
constexpr std::size_t kProfileColumnCount = [] {
  std::size_t columns = 1;
  for (const char* c = kProfileColumns; *c; ++c) columns += *c == ',' ? 1 : 0;
  return columns;
}();

// Fills everything but `owed`, which comes from the grants table and is added by the caller. A
// NULL name stays absent, while a NULL email becomes an empty string.
Profile readProfile(const SqlRow& row) {
  Profile p;
  p.id = row.integer(0);
  p.email = row.text(1).value_or("");
  p.name = row.text(2);
  p.isinitialized = row.integer(3) != 0;
  p.coinsCents = row.integer(4);
  p.inventory = {row.integer(5), row.integer(6), row.integer(7)};
  p.distance = row.real(8);
  p.lives = row.integer(9);
  p.lifeAnchorMs = row.integer(10);
  p.lastLivesMs = row.integer(11);
  p.livesSeen = row.integer(12);
  p.earnedCents = row.integer(13);
  p.lifeSpentMs = row.integer(14);
  p.liveRunOpen = row.integer(15) != 0;
  p.runBestMiles = row.real(16);
  return p;
}

// Keeps an absent text apart from an empty one: absent is stored as NULL, empty as text.
SqlValue nullable(const std::optional<std::string>& text) {
  return text ? SqlValue(*text) : SqlValue(std::monostate{});
}

// Expects id, name, ranked_distance, coins_cents and email in that order. The rank is not a
// column; the caller derives it from the row's position.
RankedRow readRanked(const SqlRow& row, int64_t rank) {
  return RankedRow{rank, row.integer(0), row.text(1), row.isNull(2) ? 0.0 : row.real(2), row.integer(3),
                   row.text(4).value_or("")};
}
}  // namespace

// saveRun stores these strings in runs.flag_reason and flaggedRuns hands them back as text, so
// changing one leaves older rows with the former wording.
const char* runFlagName(RunFlag flag) {
  switch (flag) {
    case RunFlag::NoSpentLife: return "no-spent-life";
    case RunFlag::OutlastedLife: return "outlasted-life";
    case RunFlag::TooFast: return "too-fast";
    case RunFlag::None: break;
  }
  return "";
}

// Appended to the very end of a SELECT. A session opened for reading gets nothing, so its reads
// take no row locks.
std::string StorageSession::lockSuffix() const { return write_ ? db_.dialect().forUpdate : std::string(); }

std::optional<CodeRecord> StorageSession::code(const std::string& email) {
  const SqlRows rows = db_.query(
      "SELECT email, salt, hash, expires_ms, requester, failures, shared_failures FROM codes WHERE email = $1" +
          lockSuffix(),
      {email});
  if (rows.empty()) return std::nullopt;
  const SqlRow& r = rows.front();
  return CodeRecord{r.text(0).value_or(""), r.text(1).value_or(""), r.text(2).value_or(""), r.integer(3),
                    r.text(4).value_or(""), r.integer(5), r.integer(6)};
}

// On a repeat for the same address the whole row is replaced, the failure counters included. A
// caller that wants to keep the counts has to carry them over from the record code() returned.
void StorageSession::saveCode(const CodeRecord& code) {
  db_.query(
      "INSERT INTO codes (email, salt, hash, expires_ms, requester, failures, shared_failures) "
      "VALUES ($1, $2, $3, $4, $5, $6, $7) "
      "ON CONFLICT (email) DO UPDATE SET salt = excluded.salt, hash = excluded.hash, "
      "expires_ms = excluded.expires_ms, requester = excluded.requester, failures = excluded.failures, "
      "shared_failures = excluded.shared_failures",
      {code.email, code.salt, code.hash, code.expiresMs, code.requester, code.failures, code.sharedFailures});
}

void StorageSession::deleteCode(const std::string& email) { db_.query("DELETE FROM codes WHERE email = $1", {email}); }

// The insert does nothing when the address is already known, so an existing player keeps its lives
// and times. Two first sign-ins at once therefore end with the same player rather than a duplicate
// or an error.
int64_t StorageSession::playerForEmail(const std::string& email, int64_t nowMs, int64_t lives) {
  db_.query(
      "INSERT INTO players (email, lives, lives_seen, life_anchor_ms, last_lives_ms, created_ms) "
      "VALUES ($1, $2, $2, $3, $3, $3) "
      "ON CONFLICT (email) DO NOTHING",
      {email, lives, nowMs});
  // The insert does not say whether it created a row, so the id is read separately; at(0) throws
  // if no row is found.
  return db_.query("SELECT id FROM players WHERE email = $1", {email}).at(0).integer(0);
}

std::optional<Profile> StorageSession::profile(int64_t playerId) {
  const SqlRows rows =
      db_.query(std::string("SELECT ") + kProfileColumns + " FROM players WHERE id = $1" + lockSuffix(), {playerId});
  if (rows.empty()) return std::nullopt;
  Profile p = readProfile(rows.front());
  // A statement of its own, after the row lock: a join would read the grants as they were
  // before another transaction's commit it waited for.
  for (const SqlRow& row :
       db_.query("SELECT cents, granted_ms FROM grants WHERE player_id = $1 ORDER BY granted_ms, id", {playerId})) {
    p.owed.push_back(Grant{row.integer(0), row.integer(1)});
  }
  return p;
}

// Writes absolute values, not differences, so the profile must come from a read in the same write
// transaction, or a change committed in between is overwritten. An id that matches no player
// updates nothing and raises no error. The email and the ranked distance are not written here.
void StorageSession::saveProfile(const Profile& p, const Profile* stored) {
  db_.query(
      "UPDATE players SET name = $2, isinitialized = $3, coins_cents = $4, magnet = $5, snail = $6, shield = $7, "
      "distance = $8, lives = $9, life_anchor_ms = $10, last_lives_ms = $11, lives_seen = $12, earned_cents = $13, "
      "life_spent_ms = $14, live_run_open = $15, run_best_miles = $16 WHERE id = $1",
      {p.id, nullable(p.name), int64_t{p.isinitialized ? 1 : 0}, p.coinsCents, p.inventory.magnet, p.inventory.snail,
       p.inventory.shield, p.distance, p.lives, p.lifeAnchorMs, p.lastLivesMs, p.livesSeen, p.earnedCents,
       p.lifeSpentMs, int64_t{p.liveRunOpen ? 1 : 0}, p.runBestMiles});
  // The lists are compared in order, and any difference replaces them all: with two grants stored
  // and one left in `owed`, both rows go and one is inserted. Without `stored` the rows are
  // rewritten each time.
  if (stored && stored->owed == p.owed) return;
  db_.query("DELETE FROM grants WHERE player_id = $1", {p.id});
  for (const Grant& grant : p.owed) {
    db_.query("INSERT INTO grants (player_id, cents, granted_ms) VALUES ($1, $2, $3)",
              {p.id, grant.cents, grant.grantedMs});
  }
}

// The kind is stored as the enum's number, so renumbering TokenKind would change what existing
// rows mean. The `used` column is left to the table's default.
void StorageSession::saveToken(const std::string& hash, TokenKind kind, int64_t playerId, const std::string& signin,
                               int64_t expiresMs, int64_t issued) {
  db_.query("INSERT INTO tokens (hash, kind, player_id, signin, expires_ms, issued) VALUES ($1, $2, $3, $4, $5, $6)",
            {hash, static_cast<int64_t>(kind), playerId, signin, expiresMs, issued});
}

// An unknown hash, another kind, an expired token and a used one all give nullopt, with no way to
// tell them apart. A token whose expires_ms equals nowMs is already expired, the same boundary
// purgeExpired uses.
std::optional<TokenOwner> StorageSession::token(const std::string& hash, TokenKind kind, int64_t nowMs) {
  const SqlRows rows = db_.query(
      "SELECT t.player_id, p.email, t.signin FROM tokens t JOIN players p ON p.id = t.player_id "
      "WHERE t.hash = $1 AND t.kind = $2 AND t.expires_ms > $3 AND t.used = 0" + lockSuffix(),
      {hash, static_cast<int64_t>(kind), nowMs});
  if (rows.empty()) return std::nullopt;
  return TokenOwner{rows.front().integer(0), rows.front().text(1).value_or(""), rows.front().text(2).value_or("")};
}

// Takes no row lock even in a write session, unlike profile(), so its result is no basis for a
// later saveProfile.
std::optional<GamePlayer> StorageSession::gamePlayer(const std::string& hash, int64_t nowMs) {
  // One row per unpaid grant (one row with NULL grant columns when there is none).
  const SqlRows rows = db_.query(
      "SELECT " + joinedProfileColumns() + ", p.ranked_distance, g.cents, g.granted_ms "
      "FROM tokens t JOIN players p ON p.id = t.player_id LEFT JOIN grants g ON g.player_id = p.id "
      "WHERE t.hash = $1 AND t.kind = $2 AND t.expires_ms > $3 AND t.used = 0 ORDER BY g.granted_ms, g.id",
      {hash, static_cast<int64_t>(TokenKind::Game), nowMs});
  if (rows.empty()) return std::nullopt;
  // Columns 0 to 16 are the profile, so ranked_distance is at 17, the grant's cents at 18 and its
  // time at 19.
  constexpr std::size_t kRanked = kProfileColumnCount;
  GamePlayer player{readProfile(rows.front()), rows.front().isNull(kRanked) ? 0.0 : rows.front().real(kRanked)};
  // The join repeats the player's columns on each row: two grants give two rows with the same
  // profile, which is read once from the first, while each row adds its own grant. The NULL check
  // skips the single row of a player without grants.
  for (const SqlRow& row : rows) {
    if (!row.isNull(kRanked + 1)) player.profile.owed.push_back(Grant{row.integer(kRanked + 1), row.integer(kRanked + 2)});
  }
  return player;
}

// Unlike token(), a used token is still found, so that a repeated use can be answered with the
// time and successor of the first. The row lock of a write session makes two simultaneous uses
// take turns, and the second then sees the first one's mark.
std::optional<RefreshUse> StorageSession::useRefreshToken(const std::string& hash, int64_t nowMs) {
  const SqlRows rows = db_.query(
      "SELECT player_id, signin, used, used_ms, successor FROM tokens WHERE hash = $1 AND kind = $2 AND expires_ms > $3" +
          lockSuffix(),
      {hash, static_cast<int64_t>(TokenKind::Refresh), nowMs});
  if (rows.empty()) return std::nullopt;
  const SqlRow& row = rows.front();
  RefreshUse use{row.integer(0), row.text(1).value_or(""), row.integer(2) != 0, row.integer(3),
                 row.text(4).value_or("")};
  // Only the first use writes used_ms, so time measured from it does not start again on a repeat.
  // alreadyUsed stays false here, which is how the caller recognises the first use.
  if (!use.alreadyUsed) {
    db_.query("UPDATE tokens SET used = 1, used_ms = $2 WHERE hash = $1", {hash, nowMs});
    use.usedMs = nowMs;
  }
  return use;
}

void StorageSession::saveSuccessor(const std::string& hash, const std::string& successor) {
  db_.query("UPDATE tokens SET successor = $2 WHERE hash = $1", {hash, successor});
}

void StorageSession::endSignin(const std::string& signin, std::optional<TokenKind> kind) {
  if (kind) {
    db_.query("DELETE FROM tokens WHERE signin = $1 AND kind = $2", {signin, static_cast<int64_t>(*kind)});
  } else {
    db_.query("DELETE FROM tokens WHERE signin = $1", {signin});
  }
}

int64_t StorageSession::trimGameTokens(const std::string& signin, int keep) {
  const SqlRows rows = db_.query("SELECT hash, issued FROM tokens WHERE signin = $1 AND kind = $2 ORDER BY issued DESC",
                                 {signin, static_cast<int64_t>(TokenKind::Game)});
  // Rows come newest first, so skipping `keep` of them leaves the newest: with issued numbers 7,
  // 6, 5 and keep 2, only 5 is deleted. A negative keep counts as 0 and deletes every game token
  // of the sign-in.
  for (std::size_t i = static_cast<std::size_t>(std::max(keep, 0)); i < rows.size(); ++i) {
    db_.query("DELETE FROM tokens WHERE hash = $1", {rows[i].text(0).value_or("")});
  }
  // Covers the remaining tokens of all kinds, not just game tokens, and gives 0 when the sign-in
  // has none.
  const SqlRows newest = db_.query("SELECT COALESCE(MAX(issued), 0) FROM tokens WHERE signin = $1", {signin});
  return newest.at(0).integer(0);
}

// Counting and restarting the window happen in one statement, so simultaneous events are not lost
// between a read and a write. Both CASE expressions see the row as it was before the update. With
// a window of 60000 that began at 1000, an event at 60999 adds one, while an event at 61000 sets
// the count to 1 and the start to 61000.
RateCount StorageSession::countEvent(const std::string& key, int64_t windowMs, int64_t nowMs) {
  const SqlRows rows = db_.query(
      "INSERT INTO rate_counts (key, window_start_ms, count, last_ms) VALUES ($1, $2, 1, $2) "
      "ON CONFLICT (key) DO UPDATE SET "
      "count = CASE WHEN $2 - rate_counts.window_start_ms >= $3 THEN 1 ELSE rate_counts.count + 1 END, "
      "window_start_ms = CASE WHEN $2 - rate_counts.window_start_ms >= $3 THEN $2 ELSE rate_counts.window_start_ms END, "
      "last_ms = $2 "
      "RETURNING count, window_start_ms, last_ms",
      {key, nowMs, windowMs});
  // Both the insert and the conflict update return the row, so there is one to read.
  const SqlRow& row = rows.at(0);
  return RateCount{row.integer(0), row.integer(1), row.integer(2)};
}

RateCount StorageSession::eventCount(const std::string& key, int64_t windowMs, int64_t nowMs) {
  const SqlRows rows =
      db_.query("SELECT count, window_start_ms, last_ms FROM rate_counts WHERE key = $1" + lockSuffix(), {key});
  // The same boundary as in countEvent: a window exactly windowMs old is over. The old row stays
  // as it is; the next countEvent restarts it.
  if (rows.empty() || nowMs - rows.front().integer(1) >= windowMs) return RateCount{};
  const SqlRow& row = rows.front();
  return RateCount{row.integer(0), row.integer(1), row.integer(2)};
}

// The fingerprint is returned, not compared, so telling a retry from a different request under the
// same key is left to the caller.
std::optional<StoredReply> StorageSession::storedReply(int64_t playerId, const std::string& key) {
  const SqlRows rows =
      db_.query("SELECT fingerprint, status, body FROM request_keys WHERE player_id = $1 AND key = $2", {playerId, key});
  if (rows.empty()) return std::nullopt;
  return StoredReply{rows.front().text(0).value_or(""), rows.front().integer(1), rows.front().text(2).value_or("")};
}

void StorageSession::saveReply(int64_t playerId, const std::string& key, const StoredReply& reply, int64_t atMs) {
  db_.query(
      "INSERT INTO request_keys (player_id, key, fingerprint, status, body, created_ms) VALUES ($1, $2, $3, $4, $5, $6)",
      {playerId, key, reply.fingerprint, reply.status, reply.body, atMs});
}

void StorageSession::purgeReplies(int64_t beforeMs) { db_.query("DELETE FROM request_keys WHERE created_ms < $1", {beforeMs}); }

// The flag is stored twice: as 0 or 1, which flaggedRuns filters on, and as a reason that is NULL
// for an unflagged run.
void StorageSession::saveRun(const RunRecord& run) {
  db_.query(
      "INSERT INTO runs (player_id, coins, level, distance, powerups, duration, type, flagged, created_ms, flag_reason, run_id) "
      "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11)",
      {run.playerId, run.coins, run.level, run.distance, run.powerups, run.duration, run.type,
       int64_t{run.flagged() ? 1 : 0}, run.createdMs,
       run.flagged() ? SqlValue(std::string(runFlagName(run.flag))) : SqlValue(std::monostate{}), nullable(run.runId)});
}

bool StorageSession::claimName(int64_t playerId, const std::string& key) {
  db_.query("INSERT INTO player_names (name_key, player_id) VALUES ($1, $2) ON CONFLICT (name_key) DO NOTHING",
            {key, playerId});
  // Reading the holder back covers both a name just inserted and one the player already had, which
  // the insert skips as a conflict.
  const SqlRows holder = db_.query("SELECT player_id FROM player_names WHERE name_key = $1", {key});
  if (holder.empty() || holder.front().integer(0) != playerId) return false;
  // Old names go only once the new one is held. If player 7 holds key a and claims b, a is deleted
  // after b is found to be 7's; if b belongs to player 3, the method has already returned and a is
  // still there.
  db_.query("DELETE FROM player_names WHERE player_id = $1 AND name_key <> $2", {playerId, key});
  return true;
}

// Comparison and update are one statement, so a slower transaction with a shorter distance cannot
// overwrite a better one. A first distance passes through the NULL test, and an equal one changes
// nothing.
bool StorageSession::rankIfBetter(int64_t playerId, double distance, int64_t atMs) {
  const SqlRows rows = db_.query(
      "UPDATE players SET ranked_distance = $2, ranked_at_ms = $3 "
      "WHERE id = $1 AND (ranked_distance IS NULL OR ranked_distance < $2) RETURNING hidden",
      {playerId, distance, atMs});
  // A hidden player's best is still raised, but the result is false, the same as when nothing was
  // updated.
  return !rows.empty() && rows.front().integer(0) == 0;
}

namespace {
// Expects id, distance and time in that order, with rows lacking a distance already filtered out
// by the query.
std::vector<RankEntry> rankEntries(const SqlRows& rows) {
  std::vector<RankEntry> out;
  out.reserve(rows.size());
  for (const SqlRow& row : rows) out.push_back(RankEntry{row.integer(0), row.real(1), row.integer(2)});
  return out;
}
}  // namespace

// UNION also drops the duplicate when a player matches both halves. The limit is inclusive, so a
// caller that passes the last time it saw can receive the same change again.
std::vector<BoardChange> StorageSession::rankedSince(int64_t sinceMs) {
  // Two index scans (a better run, a hide or show) rather than one scan of every player.
  const SqlRows rows = db_.query(
      "SELECT id, ranked_distance, ranked_at_ms, hidden FROM players "
      "WHERE ranked_distance IS NOT NULL AND ranked_at_ms >= $1 "
      "UNION SELECT id, ranked_distance, ranked_at_ms, hidden FROM players "
      "WHERE board_changed_ms >= $1 AND ranked_distance IS NOT NULL",
      {sinceMs});
  std::vector<BoardChange> out;
  out.reserve(rows.size());
  for (const SqlRow& row : rows) {
    // Hidden players are included with their flag set, so a follower can take them off its board.
    out.push_back(BoardChange{RankEntry{row.integer(0), row.real(1), row.integer(2)}, row.integer(3) != 0});
  }
  return out;
}

std::vector<RankEntry> StorageSession::allRanked() {
  return rankEntries(db_.query(
      "SELECT id, ranked_distance, ranked_at_ms FROM players WHERE ranked_distance IS NOT NULL AND hidden = 0"));
}

std::vector<RankedRow> StorageSession::top(int limit) {
  const SqlRows rows = db_.query(
      "SELECT id, name, ranked_distance, coins_cents, email FROM players WHERE ranked_distance IS NOT NULL "
      "AND hidden = 0 ORDER BY ranked_distance DESC, ranked_at_ms ASC, id ASC LIMIT $1",
      {int64_t{limit}});
  std::vector<RankedRow> out;
  out.reserve(rows.size());
  // The size before the append gives the rank, so the first row gets 1. Players with equal
  // distances still get different ranks, ordered by the earlier time and then the lower id.
  for (const SqlRow& row : rows) out.push_back(readRanked(row, static_cast<int64_t>(out.size()) + 1));
  return out;
}

// Adds a history row only; the player's coins are not touched here.
void StorageSession::saveClaim(int64_t playerId, int64_t amountCents, int64_t atMs) {
  db_.query("INSERT INTO claims (player_id, amount_cents, created_ms) VALUES ($1, $2, $3)",
            {playerId, amountCents, atMs});
}

std::optional<int64_t> StorageSession::playerIdForEmail(const std::string& email) {
  const SqlRows rows = db_.query("SELECT id FROM players WHERE email = $1", {email});
  if (rows.empty()) return std::nullopt;
  return rows.front().integer(0);
}

// The `hidden <> $2` condition keeps a repeated call from moving board_changed_ms, which would
// make rankedSince report a change that did not happen. An unknown player also gives false.
bool StorageSession::setHidden(int64_t playerId, bool hidden, int64_t nowMs) {
  const int64_t flag = hidden ? 1 : 0;
  return !db_.query("UPDATE players SET hidden = $2, board_changed_ms = $3 WHERE id = $1 AND hidden <> $2 RETURNING id",
                    {playerId, flag, nowMs})
              .empty();
}

int64_t StorageSession::endPlayerTokens(int64_t playerId) {
  // RETURNING yields one row for each deleted token, so the number of rows is the count.
  return static_cast<int64_t>(db_.query("DELETE FROM tokens WHERE player_id = $1 RETURNING kind", {playerId}).size());
}

std::vector<FlaggedRun> StorageSession::flaggedRuns(int limit) {
  const SqlRows rows = db_.query(
      "SELECT r.id, p.email, r.player_id, r.coins, r.level, r.distance, r.powerups, r.duration, r.type, r.created_ms, "
      "r.flag_reason FROM runs r JOIN players p ON p.id = r.player_id WHERE r.flagged = 1 "
      "ORDER BY r.created_ms DESC, r.id DESC LIMIT $1",
      {int64_t{limit}});
  std::vector<FlaggedRun> out;
  out.reserve(rows.size());
  for (const SqlRow& row : rows) {
    // The stored reason travels as text beside the run; the run's own flag and runId are not read
    // back and keep their defaults.
    FlaggedRun flagged{row.integer(0), row.text(1).value_or(""), {}, row.text(10).value_or("")};
    RunRecord& run = flagged.run;
    run.playerId = row.integer(2);
    run.coins = row.integer(3);
    run.level = row.integer(4);
    run.distance = row.real(5);
    run.powerups = row.text(6).value_or("");
    run.duration = row.real(7);
    run.type = row.text(8).value_or("");
    run.createdMs = row.integer(9);
    out.push_back(std::move(flagged));
  }
  return out;
}

void StorageSession::saveAudit(const AuditRecord& r) {
  db_.query("INSERT INTO admin_audit (at_ms, actor, command, target, detail, reason) VALUES ($1, $2, $3, $4, $5, $6)",
            {r.atMs, r.actor, r.command, r.target, r.detail, r.reason});
}

// Ordered by id rather than at_ms, so clock differences between the writers do not affect the
// order.
std::vector<AuditRecord> StorageSession::audit(int limit) {
  const SqlRows rows = db_.query(
      "SELECT id, at_ms, actor, command, target, detail, reason FROM admin_audit ORDER BY id DESC LIMIT $1",
      {int64_t{limit}});
  std::vector<AuditRecord> out;
  out.reserve(rows.size());
  for (const SqlRow& row : rows) {
    out.push_back(AuditRecord{row.integer(0), row.integer(1), row.text(2).value_or(""), row.text(3).value_or(""),
                              row.text(4).value_or(""), row.text(5).value_or(""), row.text(6).value_or("")});
  }
  return out;
}

// Rate counts are judged by the start of their window, so countsBeforeMs has to lie at least the
// longest window in the past; otherwise a window still under way loses its count.
void StorageSession::purgeExpired(int64_t nowMs, int64_t countsBeforeMs) {
  db_.query("DELETE FROM codes WHERE expires_ms <= $1", {nowMs});
  db_.query("DELETE FROM tokens WHERE expires_ms <= $1", {nowMs});
  db_.query("DELETE FROM rate_counts WHERE window_start_ms < $1", {countsBeforeMs});
}

// ---- pool --------------------------------------------------------------------------------------

Storage::Storage(std::unique_ptr<DatabaseFactory> factory, std::size_t poolSize)
    : factory_(std::move(factory)),
      poolSize_(poolSize < 1 ? 1 : poolSize),
      waitLimit_(factory_->limits().statementTimeoutMs) {
  // Migration runs before any other connection is opened, so the writer, the checkpoint thread and
  // later leases all find the finished schema. If it throws, construction fails.
  std::unique_ptr<Database> first = factory_->open();
  schemaVersion_ = migrate(*first);
  const SqlDialect dialect = first->dialect();
  idle_.push_back(std::move(first));
  open_ = 1;
  if (dialect.singleWriter) {
    GroupCommitDef def;
    def.checkpointEvery = std::chrono::milliseconds(dialect.restartEveryMs);
    def.checkpointAtLogFrames = dialect.restartAtLogFrames;
    def.checkpoint = [this](Database& db) {
      // Right after a copying checkpoint little is left to copy, so writes and reads wait
      // briefly; a log the writer left empty needs nothing.
      if (db.logFrames() == 0) return true;
      // Tries instead of waiting: the copying checkpoint may hold the mutex for a while, and
      // waiting would stall the writes. Returning false reports that no restart took place.
      const std::unique_lock alone(checkpointing_, std::try_to_lock);
      if (!alone) return false;
      // Taken after checkpointing_, so readers are shut out only once the checkpoint can go ahead.
      // It waits for current readers to finish and keeps new ones out until the callback returns.
      const std::lock_guard noReaders(restartGate_);
      db.checkpoint(Database::Checkpoint::Restart);
      return true;
    };
    def.waitLimit = waitLimit_;
    writer_ = std::make_unique<GroupCommit>(*factory_, std::move(def));
  }
  if (dialect.checkpointEveryMs > 0) {
    // A connection of its own, so checkpoints never wait for a lease or the writer.
    checkpointer_ = std::thread([this, every = dialect.checkpointEveryMs, db = std::shared_ptr<Database>(factory_->open())] {
      std::unique_lock lock(stopMutex_);
      // A timeout with stopping_ unset returns false and starts a round; the stop signal returns
      // true and ends the loop without waiting out the interval.
      while (!stopWake_.wait_for(lock, std::chrono::milliseconds(every), [this] { return stopping_; })) {
        // Released during the checkpoint, so the destructor can set stopping_ without waiting for
        // the copy to finish.
        lock.unlock();
        try {
          const std::lock_guard alone(checkpointing_);
          db->checkpoint(Database::Checkpoint::Copy);
        } catch (const DatabaseError&) {
          // Busy or failing now: the next round tries again.
        }
        lock.lock();
      }
    });
  }
}

Storage::~Storage() {
  {
    // Setting the flag under the mutex keeps the wake-up from falling between the thread's check
    // of stopping_ and its wait.
    const std::lock_guard lock(stopMutex_);
    stopping_ = true;
  }
  stopWake_.notify_all();
  // Joined before any member is destroyed, because the thread uses the mutexes; a round in
  // progress finishes first. Without periodic checkpoints no thread was started and there is
  // nothing to join.
  if (checkpointer_.joinable()) checkpointer_.join();
}

void Storage::probe() {
  const std::lock_guard lock(probing_);
  try {
    // Opened by the first probe and kept for later ones, so a healthy database is not reconnected
    // each time.
    if (!probe_) probe_ = factory_->open();
    probe_->query("SELECT 1");
  } catch (...) {
    probe_.reset();  // a connection that failed may be broken: the next probe opens another
    throw;
  }
}

void Storage::Gate::lock() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return !exclusive_; });
  // Set before the readers have left, so no new one can enter. With two readers inside, a third
  // now waits, and the exclusive side proceeds when those two are gone; without this, overlapping
  // readers could keep the count above zero.
  exclusive_ = true;
  changed_.wait(lock, [&] { return readers_ == 0; });
}

void Storage::Gate::unlock() {
  {
    const std::lock_guard lock(mutex_);
    exclusive_ = false;
  }
  // Wakes all, since readers and another exclusive caller may be waiting on the same condition.
  changed_.notify_all();
}

void Storage::Gate::lock_shared() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return !exclusive_; });
  ++readers_;
}

bool Storage::Gate::try_lock_shared_for(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  // On a timeout readers_ is not raised, so the caller must not call unlock_shared.
  if (!changed_.wait_for(lock, limit, [&] { return !exclusive_; })) return false;
  ++readers_;
  return true;
}

std::shared_lock<Storage::Gate> Storage::readGate() {
  // An empty lock owns nothing and releases nothing, so callers can hold the result on either kind
  // of engine.
  if (!writer_) return {};
  // This constructor calls try_lock_shared_for. Work under this gate must not start another read
  // on the same storage: if a restart is waiting, the inner read waits for it while it waits for
  // the outer one, until the limit expires.
  std::shared_lock gate(restartGate_, waitLimit_);
  if (!gate.owns_lock()) {
    throw DatabaseError("the database log was held for " + std::to_string(waitLimit_.count()) + " ms");
  }
  return gate;
}

void Storage::Gate::unlock_shared() {
  bool last = false;
  {
    const std::lock_guard lock(mutex_);
    last = --readers_ == 0;
  }
  // Only the last reader can let the exclusive side in. All are woken because waiting readers
  // share the condition, and a single wake-up could go to one of them.
  if (last) changed_.notify_all();
}

Storage::Lease::Lease(Storage& storage) : storage_(storage) {
  std::unique_lock lock(storage_.mutex_);
  // Waits without a limit for an idle connection or a free slot, so work that holds a lease and
  // takes a second one can block for ever once the pool is exhausted.
  storage_.available_.wait(lock, [&] { return !storage_.idle_.empty() || storage_.open_ < storage_.poolSize_; });
  if (!storage_.idle_.empty()) {
    db_ = std::move(storage_.idle_.back());
    storage_.idle_.pop_back();
    return;
  }
  // The slot is claimed before the mutex is released, so the pool cannot exceed its size while the
  // connection opens, and a slow open does not hold up other leases.
  ++storage_.open_;
  lock.unlock();
  try {
    db_ = storage_.factory_->open();
  } catch (...) {
    // A constructor that throws gets no destructor call, so the slot is given back here and a
    // waiting lease is told.
    const std::lock_guard relock(storage_.mutex_);
    --storage_.open_;
    storage_.available_.notify_one();
    throw;
  }
}

void Storage::Lease::discard() {
  if (!db_) return;
  try {
    db_->rollback();
  } catch (const std::exception&) {
    // The connection is closed below either way.
  }
  // An empty db_ tells the destructor to free the slot instead of returning a connection.
  db_.reset();
}

Storage::Lease::~Lease() {
  const std::lock_guard lock(storage_.mutex_);
  // Either way one place becomes available, so one waiting lease is woken: it takes the idle
  // connection or opens a new one.
  if (db_) storage_.idle_.push_back(std::move(db_));
  else --storage_.open_;
  storage_.available_.notify_one();
}

}  // namespace petrun::service
